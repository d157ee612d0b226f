// A security centre answering from lists of products per query, for driving the product rules.
#pragma once

#include <map>
#include <set>

#include "security/security_centre.h"
#include "support/errors.h"

namespace rigmeter {

// A security centre answering from lists of products per namespace and query.
class FakeSecurityCentre : public SecurityCentre {
public:
    // Records each query into its owning centre as "namespace|query", adding "|path" when the
    // reporting path is asked for. Tests compare these strings exactly.
    class Session : public SecurityCentreSession {
    public:
        explicit Session(FakeSecurityCentre& centre) : centre_(centre) {}
        // The close count rises on destruction, so a test can see that the session was released
        // even when a query threw.
        ~Session() override { ++centre_.closed; }
        std::vector<SecurityProduct> Products(const std::string& wmiNamespace,
                                              const std::string& query,
                                              bool withReportingPath) override {
            centre_.queries.push_back(wmiNamespace + "|" + query + (withReportingPath ? "|path" : ""));
            // A failing query is still recorded before it throws.
            if (centre_.failing.count(query)) throw Exception("Invalid class");
            // operator[] inserts an empty list for a query the test did not set, so such a query
            // answers with no products.
            return centre_.products[query];
        }
        std::optional<BuiltInFirewall> BuiltInFirewallState() override {
            ++centre_.firewallAsked;
            return centre_.builtInFirewall;
        }

    private:
        FakeSecurityCentre& centre_;
    };

    // Only ASCII letters are changed; every other byte stays as it is.
    static std::string Upper(std::string text) {
        for (char& c : text)
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        return text;
    }

    bool IsWindowsServer() override { return server; }
    std::uint32_t MajorVersion() override { return major; }
    bool FileExists(const std::string& path) override { return files.count(path) > 0; }
    // Names in any case, as Windows matches them.
    std::optional<std::string> EnvironmentVariable(const std::string& name) override {
        // If two keys differ only in case, the first one in map order wins.
        for (const auto& [key, value] : environment)
            if (Upper(key) == Upper(name)) return value;
        return std::nullopt;
    }
    std::unique_ptr<SecurityCentreSession> Open() override {
        ++opened;
        // The open count rises even when COM fails, so a test can tell a failed attempt from no
        // attempt at all.
        if (comFails) throw Exception("Could not initialise COM");
        return std::make_unique<Session>(*this);
    }

    bool server = false;
    bool comFails = false;
    std::uint32_t major = 10;
    std::set<std::string> files;
    std::map<std::string, std::vector<SecurityProduct>> products;
    std::set<std::string> failing;
    std::map<std::string, std::string> environment;
    std::optional<BuiltInFirewall> builtInFirewall;  // none: the firewall API does not answer
    int firewallAsked = 0;
    std::vector<std::string> queries;
    int opened = 0;
    int closed = 0;
};

}  // namespace rigmeter
