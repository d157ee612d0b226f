// Fuzz target: the formula evaluator. Every formula either gives a finite number or raises
// one of the program's errors; nothing else may happen.
#include "calc/calc.h"
#include "support/errors.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

// Knows every name: variables read as 3, assignments are taken, functions double their argument.
bool KnowsEverything(rigmeter::CalcNameKind kind, const std::string&, double& value) {
    if (kind == rigmeter::CalcNameKind::ReadVariable) value = 3;
    if (kind == rigmeter::CalcNameKind::CallFunction) value *= 2;
    return true;
}

void Evaluate(std::string_view formula, const rigmeter::CalcResolver& resolver) {
    double result = 0;
    try {
        if (!rigmeter::Calculate(formula, result, resolver)) std::abort();
    } catch (const rigmeter::Exception&) {
        return;
    }
    if (!std::isfinite(result)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view formula(reinterpret_cast<const char*>(data), size);
    Evaluate(formula, {});
    Evaluate(formula, KnowsEverything);
    return 0;
}
