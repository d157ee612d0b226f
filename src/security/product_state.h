// The security centre's productState of a product (root\SecurityCenter2): whether the product
// is on and whether its definitions are up to date; and the three groups' products with it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace rigmeter {

class SecurityCentre;

struct ProductState {
    bool enabled = false;
    bool definitionsUpToDate = false;
};

// Bits 12 to 15 hold the product's state (1 on; 0 off, 2 snoozed, 3 expired count as not on),
// bits 4 to 7 its definitions (0 up to date, anything else out of date).
ProductState DecodeProductState(std::uint32_t productState);

struct SecurityProductStatus {
    std::string name;
    std::optional<bool> enabled;  // none where the centre gives no state (before Windows Vista)
    std::optional<bool> definitionsUpToDate;
};

struct SecurityProductGroup {
    std::string group;  // "antiVirus", "antiSpyware", "firewall"
    std::vector<SecurityProductStatus> products;
};

// The products the security products tab lists, by the same rules, each with its decoded state.
// Nothing on a server edition (the tab does not ask there either). Raises Exception when the
// centre cannot be asked.
std::vector<SecurityProductGroup> QueryProductStates(SecurityCentre& centre);

}  // namespace rigmeter
