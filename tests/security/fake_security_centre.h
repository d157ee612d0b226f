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
    class Session : public SecurityCentreSession {
    public:
        explicit Session(FakeSecurityCentre& centre) : centre_(centre) {}
        ~Session() override { ++centre_.closed; }
        std::vector<SecurityProduct> Products(const std::string& wmiNamespace,
                                              const std::string& query,
                                              bool withReportingPath) override {
            centre_.queries.push_back(wmiNamespace + "|" + query + (withReportingPath ? "|path" : ""));
            if (centre_.failing.count(query)) throw Exception("Invalid class");
            return centre_.products[query];
        }

    private:
        FakeSecurityCentre& centre_;
    };

    bool IsWindowsServer() override { return server; }
    std::uint32_t MajorVersion() override { return major; }
    bool FileExists(const std::string& path) override { return files.count(path) > 0; }
    std::unique_ptr<SecurityCentreSession> Open() override {
        ++opened;
        if (comFails) throw Exception("Could not initialise COM");
        return std::make_unique<Session>(*this);
    }

    bool server = false;
    bool comFails = false;
    std::uint32_t major = 10;
    std::set<std::string> files;
    std::map<std::string, std::vector<SecurityProduct>> products;
    std::set<std::string> failing;
    std::vector<std::string> queries;
    int opened = 0;
    int closed = 0;
};

}  // namespace rigmeter
