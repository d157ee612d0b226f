/*
 * Gives each product line of the security products tab the productState that the security centre
 * reported for it. QueryProductStates runs the tab's own per-category query through
 * RecordingSession, which forwards every call to the real session and keeps the products returned.
 * Each line's name is then looked up among that category's products, and its state is decoded.
 */
#include "security/product_state.h"

#include "security/security_centre.h"

namespace rigmeter {

namespace {

// Passes the queries on and keeps every product they returned, with its state.
class RecordingSession final : public SecurityCentreSession {
public:
    explicit RecordingSession(SecurityCentreSession& session) : session_(session) {}
    std::vector<SecurityProduct> Products(const std::string& wmiNamespace,
                                          const std::string& query,
                                          bool withReportingPath) override {
        std::vector<SecurityProduct> products = session_.Products(wmiNamespace, query, withReportingPath);
        seen_.insert(seen_.end(), products.begin(), products.end());
        return products;
    }
    std::optional<BuiltInFirewall> BuiltInFirewallState() override { return session_.BuiltInFirewallState(); }
    // The state of the first product of that name that the last queries returned.
    std::optional<std::uint32_t> StateOf(const std::string& name) const {
        // With two products of the same name, the first one returned gives the state for both
        // lines.
        for (const SecurityProduct& product : seen_)
            if (product.displayName == name) return product.productState;
        return std::nullopt;
    }
    void Forget() { seen_.clear(); }

private:
    SecurityCentreSession& session_;
    std::vector<SecurityProduct> seen_;
};

SecurityProductStatus StatusOf(const std::string& name, std::optional<std::uint32_t> state) {
    // A line with no recorded state keeps both fields empty rather than reporting false.
    SecurityProductStatus status{name, std::nullopt, std::nullopt};
    if (state) {
        const ProductState decoded = DecodeProductState(*state);
        status.enabled = decoded.enabled;
        status.definitionsUpToDate = decoded.definitionsUpToDate;
    }
    return status;
}

}  // namespace

ProductState DecodeProductState(std::uint32_t productState) {
    constexpr std::uint32_t kStateOn = 1;
    // E.g. 0x1010: state (0x1010 >> 12) & 0xF = 1, so enabled; definitions (0x1010 >> 4) & 0xF =
    // 1, so out of date.
    const std::uint32_t state = (productState >> 12) & 0xF;
    const std::uint32_t definitions = (productState >> 4) & 0xF;
    return {state == kStateOn, definitions == 0};
}

std::vector<SecurityProductGroup> QueryProductStates(SecurityCentre& centre) {
    if (centre.IsWindowsServer()) return {};
    const std::unique_ptr<SecurityCentreSession> session = centre.Open();
    RecordingSession recording(*session);
    std::vector<SecurityProductGroup> groups;
    const char* const names[] = {"antiVirus", "antiSpyware", "firewall"};
    for (int category = 0; category < 3; ++category) {
        std::vector<std::string> lines;
        // Cleared for each category, so a name is looked up only among that category's products.
        recording.Forget();
        QuerySecurityProducts(category, lines, centre, recording);
        SecurityProductGroup group{names[category], {}};
        for (const std::string& line : lines)
            if (line != kNoInformationFound) group.products.push_back(StatusOf(line, recording.StateOf(line)));
        groups.push_back(std::move(group));
    }
    return groups;
}

}  // namespace rigmeter
