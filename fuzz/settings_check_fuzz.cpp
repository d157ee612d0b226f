// Fuzz target: `settings check FILE --explain`. The input is a settings file; when it reads as
// start-up reads it (names in any case), the check lists its problems and every sample PC of the
// rating model is rated with it, with and without a performance index. Whatever the file holds,
// the check and the ratings end with their result or one of the program's errors; a verdict is
// one of the file's results or the one after the last.
#include "speedtest/sample_pcs.h"
#include "speedtest/settings_check.h"
#include "support/errors.h"
#include "support/qvxml.h"

#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace {

using rigmeter::SampleIndex;

void Explain(rigmeter::TQvXMLBrowser& settings) {
    for (const rigmeter::SamplePc& pc : rigmeter::SamplePcs())
        for (SampleIndex index : {SampleIndex::None, SampleIndex::Full, SampleIndex::WithoutProcessorScore}) {
            const rigmeter::SampleRating rating = rigmeter::RateSamplePc(settings, pc, index);
            if (rating.verdict && *rating.verdict < 1) std::abort();
        }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    rigmeter::TQvXMLBrowser settings;
    settings.FIgnoreCase = true;
    std::istringstream file(std::string(reinterpret_cast<const char*>(data), size));
    try {
        settings.XMLLoadFromStream(file, -1);
    } catch (const rigmeter::Exception&) {
        return 0;  // the console tool says why and checks nothing
    }
    try {
        const std::vector<std::string> problems = rigmeter::CheckSettings(settings);
        for (const std::string& problem : problems)
            if (problem.empty()) std::abort();
        Explain(settings);
    } catch (const rigmeter::Exception&) {
        // xsl:value-of references beyond the reader's limits
    }
    return 0;
}
