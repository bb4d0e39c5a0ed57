/*
 * Checks the equation parser in its two stages: SetEquation compiles a text, and EvaluatePoints
 * runs the program at one point over display, store and raw data. The test arrays hold numbers
 * that encode their own store, quantity and point, so a wrong index shows up as a wrong value.
 * Both stages report through errorCode, so it has to be read before the next call.
 */
#include "corvane/document/processing/CEquationParser.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace corvane {
namespace {

constexpr double kPi = 3.141592653589793;

// 67 display arrays of `points` points: quantity q at point p holds 100 q + p.
struct Displays {
    explicit Displays(int points, double base = 0.0) : data(kDisplayQuantityCount, std::vector<double>(points))
    {
        for (int q = 0; q < kDisplayQuantityCount; ++q) {
            for (int p = 0; p < points; ++p)
                data[q][p] = base + 100.0 * q + p;
            ptrs.push_back(data[q].data());
        }
    }
    std::vector<std::vector<double>> data;
    // Points into the buffers of data. Moving a Displays keeps those buffers, so the pointers
    // survive; in a copy they would still refer to the source.
    std::vector<const double*> ptrs;
};

struct Fixture {
    Fixture() : scan(10)
    {
        for (int s = 0; s < 4; ++s) {
            // Stores 1 to 4 are offset by 10000 to 40000. Their pointers form one flat list, 67
            // per store, so quantity 21 of store 2 is entry 67 + 21 = 88. They stay valid as
            // stores grows, because its elements move with their buffers.
            stores.emplace_back(10, 10000.0 * (s + 1));
            for (const double* p : stores.back().ptrs)
                storePtrs.push_back(p);
        }
        for (int k = 0; k < 4; ++k) {
            raw[k].resize(10);
            for (int p = 0; p < 10; ++p)
                raw[k][p] = Complex(k, p);
            rawPtrs[k] = raw[k].data();
        }
    }
    Complex eval(CEquationParser& parser, int point, double f = 1e6)
    {
        return parser.EvaluatePoints(scan.ptrs.data(), point, storePtrs.data(), 10, rawPtrs, f);
    }
    Displays scan;
    std::vector<Displays> stores;
    std::vector<const double*> storePtrs;
    std::vector<Complex> raw[4];
    const Complex* rawPtrs[4];
};

struct ValueCase {
    const char* text;
    Complex value;
    int evalError;
};

TEST(EquationParser, EvaluatesExpressionsAsWritten)
{
    // Several results differ from common usage. Powers group from the left, so 2^3^2 is 8^2 = 64
    // and not 512; a leading minus binds tighter than a power, so -2^2 is 4; blanks vanish, so "1
    // 2" is 12; int rounds down; and j(1+2j) keeps just the real part of its argument, giving j1.
    // The last number is the error of the evaluation: 1/0 compiles, then yields 0 with error 12.
    const ValueCase cases[] = {
        {"2^3^2", {64, 0}, 0},          {"-2^2", {4, 0}, 0},
        {"2^-1", {0.5, 0}, 0},          {"2*-3", {-6, 0}, 0},
        {"1e-6", {0.000001, 0}, 0},     {"3+j4", {3, 4}, 0},
        {"3+4j", {3, 4}, 0},            {"j4+3", {3, 4}, 0},
        {"j(1+2j)", {0, 1}, 0},         {"sin(pi/2)", {1, 0}, 0},
        {"log(100)", {2, 0}, 0},        {"db(10)", {20, 0}, 0},
        {"int(-1.5)", {-2, 0}, 0},      {"polar(2,pi/2)", {0, 2}, 0},
        {"1 2", {12, 0}, 0},            {"0.5", {0.5, 0}, 0},
        {"sqrt(-4)", {0, 2}, 0},        {"1/0", {0, 0}, 12},
        {"0^0", {0, 0}, 11},            {"acos(2)", {0, 0}, 10},
        {"asin(-2)", {0, 0}, 9},        {"5--+3", {8, 0}, 0},
        {"polar(2*3,1)", {6 * std::cos(1.0), 6 * std::sin(1.0)}, 0},
        {"conj(3+j4)*norm(j2)", {12, -16}, 0},
        {"abs(3+j4)+arg(j1)", {5 + kPi / 2, 0}, 0},
        {"imag(3+j4)+im(3+j4)+real(3+j4)", {7, 4}, 0},
        {"exp(ln(2))+fabs(-1)+atan(1)", {3 + kPi / 4, 0}, 0},
        {"cosh(0)+sinh(0)+tanh(0)+tan(0)+cos(0)", {2, 0}, 0},
    };
    Fixture fx;
    for (const auto& c : cases) {
        CEquationParser parser;
        ASSERT_TRUE(parser.SetEquation(c.text)) << c.text << " error " << parser.errorCode;
        EXPECT_EQ(parser.compiled, 1) << c.text;
        Complex v = fx.eval(parser, 0);
        EXPECT_NEAR(v.real(), c.value.real(), 1e-12) << c.text;
        EXPECT_NEAR(v.imag(), c.value.imag(), 1e-12) << c.text;
        EXPECT_EQ(parser.errorCode, c.evalError) << c.text;
    }
    // Integer powers are exact, and unary minus leaves no -0 to flip a branch cut.
    CEquationParser exact;
    ASSERT_TRUE(exact.SetEquation("2^3^2"));
    EXPECT_EQ(fx.eval(exact, 0), Complex(64, 0));
    // Negating a complex 4 part by part would give an imaginary part of -0, and a square root of
    // that lands on -j2 instead of j2.
    ASSERT_TRUE(exact.SetEquation("-4"));
    EXPECT_FALSE(std::signbit(fx.eval(exact, 0).imag()));
}

TEST(EquationParser, ReportsSyntaxAndArityErrors)
{
    // A number must start with a digit, so ".5" fails. One leading minus is accepted, but a
    // leading plus or a double minus lacks a left operand and gives 3. "1,2" leaves a value over
    // and gives 1.
    const std::pair<const char*, int> cases[] = {
        {"(1+2", 6}, {"1+2)", 5}, {"5)+3", 5}, {"abc", 4}, {".5", 4}, {"+5", 3}, {"--5", 3}, {"1,2", 1},
        {"polar(1)", 3}, {"1+", 3}, {")", 5}, {"2#3", 4}};
    for (const auto& [text, code] : cases) {
        CEquationParser parser;
        EXPECT_FALSE(parser.SetEquation(text)) << text;
        EXPECT_EQ(parser.errorCode, code) << text;
        EXPECT_EQ(parser.compiled, 0) << text;
    }
}

TEST(EquationParser, EmptyTextAndFailuresKeepOrDropTheProgramAsDocumented)
{
    Fixture fx;
    // One parser goes through all the steps in order, since what a failed SetEquation leaves of
    // the earlier program is the thing under test.
    CEquationParser parser;
    EXPECT_TRUE(parser.SetEquation(" \t"));
    EXPECT_FALSE(parser.HasProgram());
    EXPECT_EQ(fx.eval(parser, 0), Complex(0, 0));
    EXPECT_EQ(parser.errorCode, 0);

    ASSERT_TRUE(parser.SetEquation("7+j1"));
    EXPECT_FALSE(parser.SetEquation("(1+2"));   // syntax: the previous program stays
    EXPECT_EQ(fx.eval(parser, 0), Complex(7, 1));
    EXPECT_FALSE(parser.SetEquation("1,2"));    // too many values: kept, evaluates to 0 with error 1
    EXPECT_EQ(fx.eval(parser, 0), Complex(0, 0));
    EXPECT_EQ(parser.errorCode, 1);
    EXPECT_FALSE(parser.SetEquation("+5"));     // too few: no program
    EXPECT_FALSE(parser.HasProgram());
}

TEST(EquationParser, ReadsDataFunctionsAndVariables)
{
    Fixture fx;
    struct DataCase {
        const char* text;
        int point;
        Complex value;
    };
    // Expected values follow 100 q + p: s11 is the pair 21 and 22, so point 3 reads 2103 and 2203.
    // The i functions add an offset to the point and clamp it to 0..9, so offset 100 reads point
    // 9. The avg functions take the points within that distance on both sides, cut off at the
    // ends, and ignore the offset's sign.
    const DataCase cases[] = {
        {"SCAN( S11 )", 3, {2103, 2203}},
        {"scan(rl)", 3, {703, 0}},
        {"iscan(-1,rs)", 0, {0, 0}},
        {"iscan(-1,rs)", 5, {4, 0}},
        {"iscan(100,xs)", 5, {109, 0}},
        {"avgscan(2,rs)", 1, {1.5, 0}},          // points 0..3
        {"avgscan(-2,rs)", 9, {8, 0}},           // points 7..9
        {"store(2,s11)", 4, {20000 + 2104, 20000 + 2204}},
        {"istore(1,2,zs)", 4, {10006, 10106}},
        {"avgstore(3,1,rl)", 0, {30700.5, 0}},
        {"rawscan(1)", 6, {1, 6}},
        {"scan(calc1)+freq", 2, {4702 + 1e6, 4802}},
        {"w", 0, {2 * kPi * 1e6, 0}},
        {"freq", 0, {1e6, 0}},
    };
    for (const auto& c : cases) {
        CEquationParser parser;
        ASSERT_TRUE(parser.SetEquation(c.text)) << c.text;
        Complex v = fx.eval(parser, c.point);
        EXPECT_NEAR(v.real(), c.value.real(), 1e-9) << c.text;
        EXPECT_NEAR(v.imag(), c.value.imag(), 1e-9) << c.text;
        EXPECT_EQ(parser.errorCode, 0) << c.text;
    }
}

TEST(EquationParser, RecordsTheDataTheEquationReads)
{
    CEquationParser parser;
    ASSERT_TRUE(parser.SetEquation("store(2,s11)+avgstore(3,1,rl)+scan(y)+rawscan(2)"));
    // Store n sets bit n - 1, so stores 2 and 3 give 0b110. A complex quantity marks both of its
    // arrays, as s11 does with 21 and 22.
    EXPECT_EQ(parser.storesUsed, 0b110u);
    EXPECT_TRUE(parser.storeQuantitiesUsed[1].TestBit(21));
    EXPECT_TRUE(parser.storeQuantitiesUsed[1].TestBit(22));
    EXPECT_TRUE(parser.storeQuantitiesUsed[2].TestBit(7));
    EXPECT_FALSE(parser.storeQuantitiesUsed[2].TestBit(0));
    EXPECT_EQ(parser.scanQuantitiesUsed, FlagSet128::bit(15).Or(FlagSet128::bit(16)));
    ASSERT_TRUE(parser.SetEquation("1"));
    EXPECT_EQ(parser.storesUsed, 0u);
    EXPECT_TRUE(parser.scanQuantitiesUsed.IsEmpty());
}

TEST(EquationParser, OutOfRangeDataIndexesCompileAndEvaluateToZero)
{
    Fixture fx;
    // These sit just past the valid ranges of 0..66 for quantities, 1..4 for stores and 0..3 for
    // raw channels, or are no usable index at all. SetEquation still returns true, so success does
    // not imply errorCode 0.
    for (const char* text : {"scan(99)", "scan(67)", "store(5,rs)", "store(0,rs)", "rawscan(4)", "scan(0-j2)",
                             "scan(1e300)", "istore(1,0,67)"}) {
        CEquationParser parser;
        EXPECT_TRUE(parser.SetEquation(text)) << text;
        EXPECT_EQ(parser.errorCode, 13) << text;
        for (int p : {0, 9}) {
            EXPECT_EQ(fx.eval(parser, p), Complex(0, 0)) << text;
            EXPECT_EQ(parser.errorCode, 13) << text;
        }
    }
    // A point outside the arrays and missing arrays are refused, not read.
    CEquationParser parser;
    ASSERT_TRUE(parser.SetEquation("scan(rs)+store(1,rs)+rawscan(0)"));
    EXPECT_EQ(parser.EvaluatePoints(fx.scan.ptrs.data(), 10, fx.storePtrs.data(), 10, fx.rawPtrs, 0), Complex(0, 0));
    EXPECT_EQ(parser.errorCode, 13);
    parser.EvaluatePoints(fx.scan.ptrs.data(), 1, nullptr, 10, nullptr, 0);
    EXPECT_EQ(parser.errorCode, 13);
}

} // namespace
} // namespace corvane
