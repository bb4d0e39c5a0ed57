/*
 * Translates an equation typed as text into a short postfix program and runs that program for one
 * data point at a time. SetEquation rewrites the text in place until names are single characters,
 * orders it into tokens and compiles them; compiling also executes the equation once without data,
 * to check it and to note which quantities and stores it reads. EvaluatePoints then runs the
 * program on a stack of complex values. Both go through EvaluateOp and share the character tables
 * built in the constructor. Failures are reported through errorCode, so callers read it after each
 * call.
 */
#include "corvane/document/processing/CEquationParser.h"

#include "platform/base/Cfmt.h"

#include <cmath>
#include <new>

namespace corvane {

namespace {

constexpr double kPi = 3.141592653589793;

bool isAlnum(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The tables are indexed by character, and char may be signed; without the cast a byte above 0x7f
// would become a negative index.
uint8_t idx(char c) { return static_cast<uint8_t>(c); }

// Truncation toward zero; false for values that are no 32-bit integer (NaN, infinities, huge).
bool toIndex(double x, long long& out)
{
    // Written as a negated test so that NaN, for which both comparisons are false, is refused too.
    // Since the fraction is cut off, 2.9 gives 2 and -0.9 gives 0, which then passes a check for
    // negative indexes.
    if (!(x > -2147483648.0 && x < 2147483648.0))
        return false;
    out = static_cast<long long>(x);
    return true;
}

// An offset or half-width: truncated, saturated far beyond any point count.
bool toOffset(double x, long long& out)
{
    // Has to come first: fmin and fmax ignore a NaN operand, so it would otherwise turn into 1e9.
    if (std::isnan(x))
        return false;
    // The limit keeps point plus offset far from overflow; an offset of 1e30 becomes 1e9 and is
    // later clamped to the last point.
    out = static_cast<long long>(std::fmax(-1e9, std::fmin(1e9, x)));
    return true;
}

// Raises by repeated squaring, one step per bit of the exponent. For n = 5 (binary 101) the result
// takes a, skips a^2 and takes a^4, giving a^5. An exponent of 0 gives 1 for any base.
Complex integerPower(Complex a, long long n)
{
    bool negative = n < 0;
    // Negating n cannot overflow, because the caller's exponent has passed toIndex and fits in 32
    // bits.
    unsigned long long e = negative ? static_cast<unsigned long long>(-n) : static_cast<unsigned long long>(n);
    Complex result{1.0, 0.0};
    Complex base = a;
    while (e != 0) {
        if (e & 1u)
            result *= base;
        e >>= 1;
        // Skipped after the last bit, as that square would not be used.
        if (e != 0)
            base *= base;
    }
    // A negative exponent is worked out as positive and inverted: 2 to the -2 is 1 / 4 = 0.25.
    return negative ? cdiv(1.0, result) : result;
}

} // namespace

int EquationErrorMessageId(int32_t code)
{
    // Codes 1 to 13 map to string ids 851 to 863; other codes, 0 included, give 0 for no message.
    return code >= 1 && code <= 13 ? 850 + code : 0;
}

CEquationParser::CEquationParser()
{
    try {
        // Each function name gets a one-character code, which serves as its character in the text,
        // its token and its opcode. A new function needs a free code here, its arity below if that
        // is not 1, and a case in EvaluateOp.
        m_functions = {{"cos", 'C'},     {"sin", 'S'},     {"tan", 'T'},      {"acos", 'W'},  {"asin", 'R'},
                       {"atan", 'P'},    {"fabs", 'A'},    {"exp", 'F'},      {"ln", 'M'},    {"int", 'I'},
                       {"sqrt", 'Q'},    {"log", 'L'},     {"scan", 'G'},     {"real", 'Y'},  {"imag", 'Z'},
                       {"im", 'V'},      {"abs", 'H'},     {"arg", 'J'},      {"conj", 'K'},  {"norm", 'N'},
                       {"polar", 'O'},   {"store", 'U'},   {"db", 'X'},       {"cosh", 'c'},  {"sinh", 's'},
                       {"tanh", 't'},    {"iscan", 'g'},   {"istore", 'u'},   {"avgscan", 'm'},
                       {"avgstore", 'n'}, {"rawscan", 'p'}};
        m_signs = {{"*+", '*'}, {"++", '+'}, {"+-", '-'}, {"--", '+'}, {"-+", '-'}, {"/+", '/'}};
        m_variableLetters = {{"freq", 'D'}, {"w", 'E'}};
        // The position of a name is its quantity number, the index into the display and store
        // arrays, so the order must not change. For example, s11re is 21 and s11im is 22, which is
        // why s11 below is "21+j22".
        static const char* const kQuantityNames[] = {
            "rs",     "xs",     "rp",     "xp",      "modzs",   "angzs",   "vswr",    "rl",     "modrho",
            "angrho", "q",      "cs",     "ls",      "cp",      "lp",      "gp",      "bp",     "mody",
            "angy",   "rhore",  "rhoim",  "s11re",   "s11im",   "s11mod",  "s11ang",  "s11rl",  "s21mod",
            "s21db",  "s21ang", "s22re",  "s22im",   "s22mod",  "s22ang",  "s22rl",   "s12mod", "s12db",
            "s12ang", "s21re",  "s21im",  "s12re",   "s12im",   "modgain", "gaindb",  "anggain", "gainre",
            "gainim", "groupdly"};
        for (int q = 0; q < static_cast<int>(std::size(kQuantityNames)); ++q)
            m_variables[kQuantityNames[q]] = cfmt("%d-j1", q);
        m_variables.insert({{"s11", "21+j22"},  {"s21", "37+j38"},   {"s22", "29+j30"},   {"s12", "39+j40"},
                            {"zs", "0+j1"},     {"rho", "19+j20"},   {"y", "15+j16"},     {"gain", "44+j45"},
                            {"calc1", "47+j48"}, {"calc2", "49+j50"}, {"calc3", "51+j52"},
                            {"pi", "3.1415926535897932384626433832795"}});
        struct Op {
            char c;
            int arity;
            int precedence;
        };
        // A higher precedence binds tighter. The parentheses are in the operator class so that a
        // minus after '(' is seen as a sign, but ToPostfix handles them separately and does not
        // weigh their precedence.
        for (Op op : {Op{'+', 2, 3}, Op{'-', 2, 3}, Op{'*', 2, 4}, Op{'/', 2, 4}, Op{'^', 2, 5}, Op{'e', 2, 5},
                      Op{'i', 1, 5}, Op{'j', 1, 5}, Op{'~', 1, 6}, Op{'(', 1, 9}, Op{')', 1, 8}}) {
            m_operatorClass[idx(op.c)] = 1;
            m_arity[idx(op.c)] = op.arity;
            m_precedence[idx(op.c)] = op.precedence;
        }
        for (const auto& [name, op] : m_functions) {
            m_operatorClass[idx(op)] = 1;
            m_precedence[idx(op)] = 6;
            m_arity[idx(op)] = 1;
        }
        // These overrides must follow the loop above, which gives every function one operand.
        m_arity[idx('O')] = 2;
        m_arity[idx('U')] = 2;
        m_arity[idx('g')] = 2;
        m_arity[idx('m')] = 2;
        m_arity[idx('u')] = 3;
        m_arity[idx('n')] = 3;
        // Variables are operands, not operators, so they have a class of their own and no arity.
        m_variableClass[idx('D')] = 1;
        m_variableClass[idx('E')] = 1;
    } catch (const std::bad_alloc&) {
        // No exception leaves the constructor. This code is lasting: SetEquation and
        // EvaluatePoints test for it before they reset errorCode, and refuse to work.
        errorCode = kEquationSetupFailed;
    }
}

bool CEquationParser::SetEquation(const std::string& text)
{
    if (errorCode == kEquationSetupFailed)
        return false;
    // Usage flags and the compiled mark start afresh, since compiling only ever adds to them.
    errorCode = 0;
    scanQuantitiesUsed = {};
    storeQuantitiesUsed = {};
    compiled = 0;
    storesUsed = 0;
    try {
        m_text = text;
        // The order matters. Blanks must go before signs are joined, so that "- -" is seen as
        // "--", and letters must be lower case before names are looked up, because many codes put
        // in by Encode are capitals.
        Normalise();
        CollapseSigns();
        Encode();
        if (!ToPostfix())
            return false;
        return Compile();
    } catch (const std::bad_alloc&) {
        m_program.clear();
        errorCode = kEquationInternalError;
        return false;
    }
}

void CEquationParser::Normalise()
{
    std::string out;
    out.reserve(m_text.size());
    for (char ch : m_text) {
        auto c = static_cast<unsigned char>(ch);
        // Blanks, control characters and DEL are dropped. Bytes above 0x7f are kept, and ToPostfix
        // later refuses them as a syntax error.
        if (c >= 'A' && c <= 'Z')
            out.push_back(static_cast<char>(c - 'A' + 'a'));
        else if (c > ' ' && c != 0x7f)
            out.push_back(ch);
    }
    m_text.swap(out);
}

// Entries in ascending order of their two characters (the map's order); each runs until its sequence
// is gone and is not applied again, so "---" becomes "+-".
void CEquationParser::CollapseSigns()
{
    for (const auto& [sequence, replacement] : m_signs) {
        // Searches from the start each time because a replacement can form the same pair again:
        // "+++" becomes "++" and then "+". Each step shortens the text by one, so the loop ends.
        for (size_t pos = m_text.find(sequence); pos != std::string::npos; pos = m_text.find(sequence))
            m_text.replace(pos, 2, 1, replacement);
    }
}

// Replaces every whole-word occurrence (no letter or digit on either side). A replacement never
// forms a new whole-word occurrence, so the search goes on after it.
void CEquationParser::ReplaceWholeWords(const std::string& name, const std::string& replacement)
{
    size_t start = 0;
    for (;;) {
        size_t pos = m_text.find(name, start);
        if (pos == std::string::npos)
            return;
        size_t end = pos + name.size();
        // The neighbours decide: "s11" inside "s11re" is left alone because a letter follows, and
        // "sin" inside "asin" because one precedes.
        bool whole = (pos == 0 || !isAlnum(m_text[pos - 1])) && (end == m_text.size() || !isAlnum(m_text[end]));
        if (whole) {
            m_text.replace(pos, name.size(), replacement);
            start = pos + replacement.size();
        } else {
            start = pos + 1;
        }
    }
}

void CEquationParser::Encode()
{
    for (const auto& [name, op] : m_functions)
        ReplaceWholeWords(name, std::string(1, op));
    for (const auto& [name, text] : m_variables)
        ReplaceWholeWords(name, text);
    // Tells a sign from a subtraction by the character before it. At the start, or after a comma
    // or an operator, '-' becomes '~': "2*-3" turns into "2*~3", while "2-3" stays.
    for (size_t i = 0; i < m_text.size(); ++i) {
        if (m_text[i] != '-')
            continue;
        if (i == 0) {
            m_text[i] = '~';
            continue;
        }
        char prev = m_text[i - 1];
        // ')' is in the operator class but ends a value, so the minus in "(1)-2" must stay a
        // subtraction.
        if (prev != ')' && (prev == ',' || m_operatorClass[idx(prev)] || m_variableClass[idx(prev)]))
            m_text[i] = '~';
    }
    // Must come after the minus pass: with freq already turned into D, a member of the variable
    // class, "freq-1" would be read as D followed by a sign.
    for (const auto& [name, op] : m_variableLetters)
        ReplaceWholeWords(name, std::string(1, op));
}

// Reorders the infix text with an operator stack, so that operands come before their operator:
// "2+3*4" gives the tokens 2 3 4 * +. It checks parentheses and characters; whether operators have
// enough operands is left to Compile.
bool CEquationParser::ToPostfix()
{
    m_tokens.clear();
    std::string stack;
    auto fail = [this](int32_t code) {
        errorCode = code;
        m_tokens.clear();
        return false;
    };
    for (size_t i = 0; i < m_text.size();) {
        char c = m_text[i];
        if (c == ',') {
            // A comma finishes the argument before it but leaves '(' on the stack for the next
            // one. It makes no token of its own.
            while (!stack.empty() && stack.back() != '(') {
                m_tokens.emplace_back(1, stack.back());
                stack.pop_back();
            }
            ++i;
        } else if (isDigit(c)) {
            size_t end = i;
            // Takes digits and points only, so in "2e3" the number ends at 2 and 'e' is handled as
            // an operator.
            while (end < m_text.size() && (isDigit(m_text[end]) || m_text[end] == '.'))
                ++end;
            m_tokens.push_back(m_text.substr(i, end - i));
            i = end;
        } else if (m_variableClass[idx(c)]) {
            m_tokens.emplace_back(1, c);
            ++i;
        } else if (m_operatorClass[idx(c)]) {
            if (c == ')') {
                while (!stack.empty() && stack.back() != '(') {
                    m_tokens.emplace_back(1, stack.back());
                    stack.pop_back();
                }
                if (stack.empty())
                    return fail(kEquationMissingOpen);
                // Drops the '(' itself. A function in front of it is still on the stack and comes
                // out after its arguments.
                stack.pop_back();
            } else if (c != '(') {
                // Equal precedence is popped as well, which groups from the left: "10-4-3" is
                // (10-4)-3 = 3. A '(' stops the popping, so outer operators wait.
                while (!stack.empty() && stack.back() != '(' &&
                       m_precedence[idx(stack.back())] >= m_precedence[idx(c)]) {
                    m_tokens.emplace_back(1, stack.back());
                    stack.pop_back();
                }
                stack.push_back(c);
            } else {
                stack.push_back(c);
            }
            ++i;
        } else {
            return fail(kEquationSyntaxError);
        }
    }
    while (!stack.empty()) {
        // A '(' still here was not closed, as each ')' removes its own.
        if (stack.back() == '(')
            return fail(kEquationMissingClose);
        m_tokens.emplace_back(1, stack.back());
        stack.pop_back();
    }
    return true;
}

// Turns tokens into steps while running them on a local stack, with null data and with freq and w
// taken as 0. That trial checks operand counts and lets DataFunction check its arguments and mark
// what it reads. An error raised by an operation in the trial, such as 1/freq, stays in errorCode
// but does not stop compiling.
bool CEquationParser::Compile()
{
    m_program.clear();
    // An empty equation is accepted with compiled left at 0; EvaluatePoints then gives zero.
    if (m_tokens.empty())
        return true;
    std::vector<EquationStep> program;
    program.reserve(m_tokens.size() + 1);
    std::vector<Complex> stack;
    for (const std::string& token : m_tokens) {
        EquationStep step;
        char c = token[0];
        if (m_operatorClass[idx(c)]) {
            step.opcode = idx(c);
            size_t arity = static_cast<size_t>(m_arity[idx(c)]);
            if (arity > stack.size()) {
                errorCode = kEquationTooFewArguments;
                m_tokens.clear();
                return false;
            }
            Complex operands[3];
            // The last operand is on top of the stack, so filling from the end puts them in
            // written order: for "7-2", operands[0] is 7 and operands[1] is 2.
            for (size_t k = arity; k-- > 0;) {
                operands[k] = stack.back();
                stack.pop_back();
            }
            stack.push_back(EvaluateOp(step.opcode, nullptr, nullptr, 0, 0, nullptr, operands[0], operands[1],
                                       operands[2]));
        } else if (m_variableClass[idx(c)]) {
            step.opcode = idx(c);
            stack.emplace_back(0.0, 0.0);
        } else {
            step.opcode = 'B';
            step.constant = Complex(cstrtod(token.c_str()), 0.0);
            stack.push_back(step.constant);
        }
        program.push_back(step);
    }
    m_tokens.clear();
    // A default step closes the program; EvaluatePoints stops at opcode -1.
    program.push_back(EquationStep{});
    m_program.swap(program);
    // A step pushes at most one value, so this capacity is enough for a run and evaluating a point
    // need not grow the stack.
    m_stack.reserve(m_program.size());
    // Exactly one value must remain. "1,2" leaves two and is refused.
    if (stack.size() == 1) {
        compiled = 1;
        return true;
    }
    errorCode = kEquationTooManyValues;
    return false;
}

Complex CEquationParser::EvaluatePoints(const double* const* display, int point, const double* const* stores,
                                        int count, const Complex* const* raw, double frequency)
{
    if (errorCode == kEquationSetupFailed || m_program.empty())
        return {};
    // Cleared for each point. An operation that fails gives zero and the run goes on, so a
    // returned value counts only if errorCode is still 0.
    errorCode = 0;
    // DataFunction takes a null display as the trial run, which would give zeros and alter the
    // usage flags, so it is refused here.
    if (display == nullptr) {
        errorCode = kEquationIndexOutOfRange;
        return {};
    }
    m_stack.clear();
    for (const EquationStep& step : m_program) {
        int op = step.opcode;
        if (op == -1)
            break;
        if (op == 'B') {
            m_stack.push_back(step.constant);
        } else if (op == 'D') {
            m_stack.emplace_back(frequency, 0.0);
        } else if (op == 'E') {
            m_stack.emplace_back(2.0 * kPi * frequency, 0.0);
        } else if (op >= 0 && op < 256 && m_operatorClass[static_cast<size_t>(op)]) {
            size_t arity = static_cast<size_t>(m_arity[static_cast<size_t>(op)]);
            // Tested before popping, since back() on an empty stack is undefined.
            if (arity > m_stack.size()) {
                errorCode = kEquationTooFewArguments;
                return {};
            }
            Complex operands[3];
            for (size_t k = arity; k-- > 0;) {
                operands[k] = m_stack.back();
                m_stack.pop_back();
            }
            m_stack.push_back(
                EvaluateOp(op, display, stores, point, count, raw, operands[0], operands[1], operands[2]));
        } else {
            errorCode = kEquationInternalError;
            return {};
        }
    }
    if (m_stack.size() == 1)
        return m_stack.front();
    errorCode = kEquationTooManyValues;
    return {};
}

Complex CEquationParser::EvaluateOp(int opcode, const double* const* display, const double* const* stores,
                                    int point, int count, const Complex* const* raw, Complex a, Complex b,
                                    Complex c)
{
    const Complex zero{0.0, 0.0};
    const Complex I{0.0, 1.0};
    switch (opcode) {
    case '+': return a + b;
    case '-': return a - b;
    case '*': return a * b;
    case '/':
        if (b == zero) {
            errorCode = kEquationDivisionByZero;
            return zero;
        }
        return cdiv(a, b);
    case '^':
    case 'e': {
        // 'e' is the exponent of a number such as 2.5e3: the base is 10 and the first operand
        // multiplies the power, 2.5 * 1000 = 2500.
        Complex base = opcode == '^' ? a : Complex(10.0, 0.0);
        Complex exponent = b;
        if (base == zero && exponent == zero) {
            errorCode = kEquationZeroToZero;
            return zero;
        }
        Complex value;
        long long n = 0;
        // Real whole exponents within 32 bits use multiplication, which avoids the rounding of
        // std::pow: j^2 is exactly -1. Zero to another power with a positive real part is set to
        // zero directly, and the rest goes to std::pow.
        if (exponent.imag() == 0.0 && exponent.real() == std::floor(exponent.real()) &&
            toIndex(exponent.real(), n))
            value = integerPower(base, n);
        else if (base == zero && exponent.real() > 0.0)
            value = zero;
        else
            value = std::pow(base, exponent);
        return opcode == '^' ? value : a * value;
    }
    case 'i':
    // Uses the real part of the operand only: j3 is (0, 3).
    case 'j': return {0.0, a.real()};
    case '~': return {0.0 - a.real(), 0.0 - a.imag()};   // keeps +0 parts: sqrt(-4) is (0, 2)
    case 'C': return std::cos(a);
    case 'S': return std::sin(a);
    // Uses the identity tan(a) = -i tanh(i a).
    case 'T': return -I * std::tanh(I * a);
    case 'W':
        // Works on the real part alone and ignores the imaginary one, as asin and atan do.
        if (a.real() < -1.0 || a.real() > 1.0) {
            errorCode = kEquationAcosDomain;
            return zero;
        }
        return {std::acos(a.real()), 0.0};
    case 'R':
        if (a.real() < -1.0 || a.real() > 1.0) {
            errorCode = kEquationAsinDomain;
            return zero;
        }
        return {std::asin(a.real()), 0.0};
    case 'P': return {std::atan(a.real()), 0.0};
    case 'A': return {std::fabs(a.real()), 0.0};
    case 'F': return std::exp(a);
    case 'M': return std::log(a);
    // Rounds down, unlike the truncation used for indexes: int(-1.5) is -2.
    case 'I': return {std::floor(a.real()), 0.0};
    case 'Q': return std::sqrt(a);
    case 'L': {
        Complex ln = std::log(a);
        constexpr double kInvLn10 = 0.43429448190325182765;
        return {ln.real() * kInvLn10, ln.imag() * kInvLn10};
    }
    case 'Y': return {a.real(), 0.0};
    case 'Z': return {a.imag(), 0.0};
    case 'V': return {0.0, a.imag()};
    // For 3+j4 this gives the magnitude 5, while fabs above takes the real part, 3, and norm below
    // gives the squared magnitude, 25.
    case 'H': return {std::abs(a), 0.0};
    case 'J': return {std::atan2(a.imag(), a.real()), 0.0};
    case 'K': return {a.real(), -a.imag()};
    case 'N': return {a.real() * a.real() + a.imag() * a.imag(), 0.0};
    // Magnitude first, then the angle in radians; only the real parts count.
    case 'O': return {a.real() * std::cos(b.real()), a.real() * std::sin(b.real())};
    // Decibels of an amplitude, so 10 gives 20. Zero gives minus infinity without setting
    // errorCode.
    case 'X': return {20.0 * std::log10(std::abs(a)), 0.0};
    case 'c': return std::cosh(a);
    case 's': return std::sinh(a);
    case 't': return std::tanh(a);
    case 'G':
    case 'g':
    case 'm':
    case 'U':
    case 'u':
    case 'n':
    case 'p': return DataFunction(opcode, display, stores, point, count, raw, a, b, c);
    default: return zero;
    }
}

// Data functions. Operands as written: scan(q), iscan(off, q), avgscan(h, q), store(s, q),
// istore(s, off, q), avgstore(s, h, q), rawscan(k). Indexes are checked before anything is read.
Complex CEquationParser::DataFunction(int opcode, const double* const* display, const double* const* stores,
                                      int point, int count, const Complex* const* raw, Complex a, Complex b,
                                      Complex c)
{
    const Complex zero{0.0, 0.0};
    auto outOfRange = [this, zero]() {
        errorCode = kEquationIndexOutOfRange;
        return zero;
    };
    // In the trial the arguments are checked and recorded but no data is touched.
    const bool trial = display == nullptr;
    if (opcode == 'p') {
        long long k = 0;
        if (!toIndex(a.real(), k) || k < 0 || k > 3)
            return outOfRange();
        if (trial)
            return zero;
        if (raw == nullptr || raw[k] == nullptr || point < 0 || point >= count)
            return outOfRange();
        return raw[k][point];
    }
    const bool fromStore = opcode == 'U' || opcode == 'u' || opcode == 'n';
    const bool twoOperands = opcode == 'g' || opcode == 'm' || opcode == 'U';
    // The quantity is the last operand as written, so its place depends on how many the function
    // takes.
    Complex quantity = opcode == 'G' ? a : twoOperands ? b : c;
    long long i = 0;
    long long j = 0;
    // The real part selects the array for the real result and the imaginary part the one for the
    // imaginary result, with -1 for none.
    if (!toIndex(quantity.real(), i) || !toIndex(quantity.imag(), j) || i < 0 || i >= kDisplayQuantityCount ||
        j < -1 || j >= kDisplayQuantityCount)
        return outOfRange();
    long long store = 0;
    if (fromStore && (!toIndex(a.real(), store) || store < 1 || store > 4))
        return outOfRange();
    // Offset (iscan, istore) or half-width (avgscan, avgstore) operand.
    long long offset = 0;
    Complex offsetOperand = fromStore ? b : a;
    bool hasOffset = opcode == 'g' || opcode == 'm' || opcode == 'u' || opcode == 'n';
    if (hasOffset && !toOffset(offsetOperand.real(), offset))
        return outOfRange();
    if (trial) {
        FlagSet128& used = fromStore ? storeQuantitiesUsed[static_cast<size_t>(store - 1)] : scanQuantitiesUsed;
        // Stores are numbered from 1 in equations and from 0 in the flags: store 3 sets bit 2, the
        // value 4.
        if (fromStore)
            storesUsed |= 1u << (store - 1);
        used.SetBit(static_cast<int>(i));
        if (j != -1)
            used.SetBit(static_cast<int>(j));
        return zero;
    }
    // The store table is flat, kDisplayQuantityCount pointers for each store in turn, so store 2
    // begins at entry kDisplayQuantityCount.
    const double* const* arrays = fromStore ? (stores ? stores + kDisplayQuantityCount * (store - 1) : nullptr)
                                            : display;
    if (arrays == nullptr || point < 0 || point >= count || arrays[i] == nullptr ||
        (j != -1 && arrays[j] == nullptr))
        return outOfRange();
    // count is at least 1 here, because point has been found to lie within it. With 100 points,
    // point 98 and offset 5 give 99.
    auto clampPoint = [count](long long x) { return x < 0 ? 0 : x >= count ? count - 1 : x; };
    long long first = point;
    long long last = point;
    if (opcode == 'g' || opcode == 'u') {
        first = last = clampPoint(point + offset);
    } else if (opcode == 'm' || opcode == 'n') {
        // The sign of a half-width is ignored. At point 1 with half-width 3 the window is cut to
        // points 0 to 4.
        long long h = offset < 0 ? -offset : offset;
        first = clampPoint(point - h);
        last = clampPoint(point + h);
    }
    double re = 0.0;
    double im = 0.0;
    for (long long p = first; p <= last; ++p) {
        re += arrays[i][p];
        if (j != -1)
            im += arrays[j][p];
    }
    // Divides by the points really summed, 5 in that case, so the mean stays right at the ends; a
    // single point divides by 1.
    double n = static_cast<double>(last - first + 1);
    return {re / n, im / n};
}

} // namespace corvane
