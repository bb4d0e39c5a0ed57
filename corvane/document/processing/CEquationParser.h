#pragma once
// A trace equation: compiles a complex-valued formula over display quantities into a postfix program
// once, then evaluates it point by point. Owned by the document (four) or a dialog; UI thread only.

#include "corvane/document/records/DisplayQuantities.h"
#include "corvane/document/records/FlagSet128.h"
#include "platform/base/ComplexMath.h"

#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <vector>

namespace corvane {

// Error codes of CEquationParser::errorCode; message id = 850 + code for codes 1-13.
enum EquationError : int32_t {
    kEquationSetupFailed = -1,
    kEquationNoError = 0,
    kEquationTooManyValues = 1,
    kEquationInternalError = 2,
    kEquationTooFewArguments = 3,
    kEquationSyntaxError = 4,
    kEquationMissingOpen = 5,
    kEquationMissingClose = 6,
    kEquationAsinDomain = 9,
    kEquationAcosDomain = 10,
    kEquationZeroToZero = 11,
    kEquationDivisionByZero = 12,
    kEquationIndexOutOfRange = 13,
};

// String-table id of an error code's message, or 0 for codes without one.
int EquationErrorMessageId(int32_t code);

struct EquationStep {
    int32_t opcode = -1;   // operator/function character, 'B' constant, 'D' freq, 'E' w, -1 end
    Complex constant{0.0, 0.0};
};

class CEquationParser {
public:
    CEquationParser();

    // Compiles `text`. True when it compiled (an empty text compiles to no program); false with
    // errorCode 1, 3, 4, 5 or 6.
    bool SetEquation(const std::string& text);

    // Value of the compiled equation at point `point`.
    // display: 67 arrays of the processed set; stores: 4 x 67 arrays, store s (0-3) at 67 s, or null;
    // raw: the raw scan's S21, S11, S12, S22 arrays, or null. Every array that is not null holds at
    // least `count` points; a null array reads as error 13. frequency in Hz.
    Complex EvaluatePoints(const double* const* display, int point, const double* const* stores,
                           int count, const Complex* const* raw, double frequency);

    // Applies one opcode to its operands (a first as written). With display == nullptr the data
    // functions only record what they would read (trial evaluation) and return 0.
    Complex EvaluateOp(int opcode, const double* const* display, const double* const* stores, int point,
                       int count, const Complex* const* raw, Complex a, Complex b, Complex c);

    bool HasProgram() const { return !m_program.empty(); }

    int32_t errorCode = 0;
    FlagSet128 scanQuantitiesUsed;
    std::array<FlagSet128, 4> storeQuantitiesUsed;
    uint8_t compiled = 0;
    uint8_t displayTypeFlag = 0;   // 1: point processing stores magnitude and angle
    uint8_t displayFlag = 0;       // "Trace Calc Display Flags": the trace is shown
    uint32_t storesUsed = 0;       // bit s: reads store s + 1

private:
    void Normalise();
    void CollapseSigns();
    void Encode();
    bool ToPostfix();
    bool Compile();
    void ReplaceWholeWords(const std::string& name, const std::string& replacement);
    Complex DataFunction(int opcode, const double* const* display, const double* const* stores,
                         int point, int count, const Complex* const* raw, Complex a, Complex b, Complex c);

    std::deque<std::string> m_tokens;
    std::map<std::string, char> m_functions;
    std::map<std::string, char> m_signs;
    std::map<std::string, char> m_variableLetters;
    std::map<std::string, std::string> m_variables;
    std::string m_text;
    std::array<uint8_t, 256> m_operatorClass{};
    std::array<uint8_t, 256> m_variableClass{};
    std::array<int32_t, 256> m_arity{};
    std::array<int32_t, 256> m_precedence{};
    std::vector<EquationStep> m_program;   // ends with opcode -1; empty when nothing is compiled
    std::vector<Complex> m_stack;
};

} // namespace corvane
