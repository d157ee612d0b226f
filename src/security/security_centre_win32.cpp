/*
 * Reads which security products and firewall settings Windows reports, through WMI and the
 * firewall COM API. WindowsSecurityCentre answers direct questions about the system and opens a
 * WindowsSecurityCentreSession, which holds a COM apartment for as long as it lives. Products
 * connects to a WMI namespace, runs a WQL query and turns each returned object into a
 * SecurityProduct. BuiltInFirewallState asks the firewall policy instead. COM failures in the
 * query path raise an Exception carrying the HRESULT in hex, while the firewall and number readers
 * give an empty optional.
 */
#include <windows.h>

#include <netfw.h>
#include <wbemidl.h>

#include <cstdio>

#include "pcinfo/os_info.h"
#include "security/com_win32.h"
#include "security/security_centre.h"
#include "support/errors.h"
#include "support/win32_text.h"

namespace rigmeter {

namespace {

// The code is printed as eight hex digits, so "0x" plus eight plus the terminator fits the 16
// bytes, for example "Could not connect to ... (0x80070005)".
[[noreturn]] void RaiseComError(const std::string& what, HRESULT result) {
    char code[16];
    std::snprintf(code, sizeof code, "0x%08lX", static_cast<unsigned long>(result));
    throw Exception(what + " (" + code + ")");
}

// Only failure codes raise. Success codes such as S_FALSE pass through, which the enumeration loop
// in Products relies on to see the end of the results.
void Check(HRESULT result, const std::string& what) {
    if (FAILED(result)) RaiseComError(what, result);
}

// The locator's services and enumerators are proxies to the WMI service; without impersonation
// the service refuses to answer. An in-process object that is no proxy needs nothing.
void AllowImpersonation(IUnknown* proxy) {
    CoSetProxyBlanket(proxy, RPC_C_AUTHN_WINNT, RPC_C_AUTHZ_NONE, nullptr, RPC_C_AUTHN_LEVEL_CALL,
                      RPC_C_IMP_LEVEL_IMPERSONATE, nullptr, EOAC_NONE);
}

// A property as text: strings unchanged, a null value as "", anything else as the system
// converts it.
std::string PropertyText(IWbemClassObject* object, const wchar_t* name) {
    Variant value;
    Check(object->Get(name, 0, value.Put(), nullptr, nullptr), "Could not read the property " + Utf8(name));
    VARIANT& v = value.Get();
    if (v.vt == VT_NULL || v.vt == VT_EMPTY) return "";
    // The conversion is done in place, so afterwards v holds a BSTR. A value that cannot be
    // converted raises instead of giving "".
    if (v.vt != VT_BSTR) Check(VariantChangeType(&v, &v, 0, VT_BSTR), "Could not convert the property " + Utf8(name));
    // Takes the length stored in the BSTR rather than stopping at the first zero character.
    return Utf8(std::wstring_view(v.bstrVal, SysStringLen(v.bstrVal)));
}

// A whole-number property; none when it is null or no number.
std::optional<std::uint32_t> PropertyNumber(IWbemClassObject* object, const wchar_t* name) {
    Variant value;
    if (FAILED(object->Get(name, 0, value.Put(), nullptr, nullptr))) return std::nullopt;
    VARIANT& v = value.Get();
    // A string such as "266240" converts to 266240. Text that is no number fails the conversion
    // and gives none.
    if (v.vt == VT_NULL || v.vt == VT_EMPTY || FAILED(VariantChangeType(&v, &v, 0, VT_UI4))) return std::nullopt;
    return static_cast<std::uint32_t>(v.ulVal);
}

ComPtr<IWbemServices> Connect(const std::string& wmiNamespace) {
    ComPtr<IWbemLocator> locator;
    Check(CoCreateInstance(CLSID_WbemLocator, nullptr, CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER, IID_IWbemLocator,
                           reinterpret_cast<void**>(locator.Put())),
          "Could not create the WMI locator");
    ComPtr<IWbemServices> services;
    // Prefixes the local machine, so a namespace "root\abc" becomes "\\localhost\root\abc".
    const Bstr resource(Wide("\\\\localhost\\" + wmiNamespace));
    Check(locator->ConnectServer(resource.Get(), nullptr, nullptr, nullptr, 0, nullptr, nullptr, services.Put()),
          "Could not connect to " + wmiNamespace);
    // Impersonation must be set on the service proxy before it runs any query.
    AllowImpersonation(services.Get());
    return services;
}

// The firewall API's answer for the profiles in force; none when the API is missing (as on
// Windows XP) or a call fails.
std::optional<BuiltInFirewall> AskFirewallPolicy() {
    ComPtr<INetFwPolicy2> policy;
    if (FAILED(CoCreateInstance(__uuidof(NetFwPolicy2), nullptr, CLSCTX_INPROC_SERVER, __uuidof(INetFwPolicy2),
                                reinterpret_cast<void**>(policy.Put()))))
        return std::nullopt;
    long profiles = 0;
    if (FAILED(policy->get_CurrentProfileTypes(&profiles))) return std::nullopt;
    BuiltInFirewall firewall;
    // Only profiles whose bit is set in the current profile mask are counted. For example, a mask
    // of domain and public with both enabled gives two current and two enabled profiles.
    for (const NET_FW_PROFILE_TYPE2 profile :
         {NET_FW_PROFILE2_DOMAIN, NET_FW_PROFILE2_PRIVATE, NET_FW_PROFILE2_PUBLIC}) {
        if (!(profiles & profile)) continue;
        VARIANT_BOOL enabled = VARIANT_FALSE;
        // A single failing profile discards the whole answer rather than leaving a partial count.
        if (FAILED(policy->get_FirewallEnabled(profile, &enabled))) return std::nullopt;
        ++firewall.currentProfiles;
        if (enabled != VARIANT_FALSE) ++firewall.enabledProfiles;
    }
    // No profile in force means there is nothing to report.
    if (firewall.currentProfiles == 0) return std::nullopt;
    return firewall;
}

// Lets this 32-bit process see the real System32 of a 64-bit Windows instead of SysWOW64 while
// it lives. On a 32-bit Windows there is nothing to turn off.
class NoFileSystemRedirection {
public:
    // previous_ is declared before disabled_, so its nullptr default is set before this call
    // writes the saved value into it. The revert runs only when the disable call succeeded.
    NoFileSystemRedirection() : disabled_(Wow64DisableWow64FsRedirection(&previous_) != FALSE) {}
    ~NoFileSystemRedirection() {
        if (disabled_) Wow64RevertWow64FsRedirection(previous_);
    }
    NoFileSystemRedirection(const NoFileSystemRedirection&) = delete;
    NoFileSystemRedirection& operator=(const NoFileSystemRedirection&) = delete;

private:
    void* previous_ = nullptr;
    bool disabled_;
};

class WindowsSecurityCentreSession final : public SecurityCentreSession {
public:
    // apartment_ is built before this body runs, so a failed COM start raises here, before any
    // query can be made.
    WindowsSecurityCentreSession() {
        if (!apartment_.Usable()) RaiseComError("Could not initialise COM", apartment_.Result());
    }

    std::vector<SecurityProduct> Products(const std::string& wmiNamespace,
                                          const std::string& query,
                                          bool withReportingPath) override {
        const ComPtr<IWbemServices> services = Connect(wmiNamespace);
        ComPtr<IEnumWbemClassObject> objects;
        const Bstr language(L"WQL");
        const Bstr text(Wide(query));
        // The results are forward-only and fetched as Next asks, so the enumerator can be walked
        // once only.
        Check(services->ExecQuery(language.Get(), text.Get(), WBEM_FLAG_FORWARD_ONLY | WBEM_FLAG_RETURN_IMMEDIATELY,
                                  nullptr, objects.Put()),
              "Could not run the query " + query);
        // The enumerator is a proxy too, and it needs impersonation before the first Next.
        AllowImpersonation(objects.Get());
        std::vector<SecurityProduct> products;
        for (;;) {
            ComPtr<IWbemClassObject> object;
            ULONG returned = 0;
            const HRESULT next = objects->Next(static_cast<LONG>(WBEM_INFINITE), 1, object.Put(), &returned);
            Check(next, "Could not step through the result of " + query);
            // Check has already let success codes through. Any code other than WBEM_S_NO_ERROR, or
            // no object returned, ends the walk.
            if (next != WBEM_S_NO_ERROR || returned == 0) break;
            SecurityProduct product;
            if (withReportingPath) {
                // A missing or unreadable path raises and fails the whole call, while an
                // unreadable productState only leaves the state empty.
                product.reportingPath = PropertyText(object.Get(), L"pathToSignedReportingExe");
                product.productState = PropertyNumber(object.Get(), L"productState");
            }
            product.displayName = PropertyText(object.Get(), L"displayName");
            products.push_back(std::move(product));
        }
        return products;
    }

    std::optional<BuiltInFirewall> BuiltInFirewallState() override { return AskFirewallPolicy(); }

private:
    ComApartment apartment_;
};

class WindowsSecurityCentre final : public SecurityCentre {
public:
    // VerifyVersionInfo with Windows 2000 (5.0, no service pack) as the least version and the
    // server product type.
    bool IsWindowsServer() override {
        OSVERSIONINFOEXW wanted{};
        wanted.dwOSVersionInfoSize = sizeof wanted;
        wanted.dwMajorVersion = 5;
        wanted.dwMinorVersion = 0;
        wanted.wServicePackMajor = 0;
        wanted.wServicePackMinor = 0;
        wanted.wProductType = VER_NT_SERVER;
        DWORDLONG conditions = 0;
        conditions = VerSetConditionMask(conditions, VER_MAJORVERSION, VER_GREATER_EQUAL);
        conditions = VerSetConditionMask(conditions, VER_MINORVERSION, VER_GREATER_EQUAL);
        conditions = VerSetConditionMask(conditions, VER_SERVICEPACKMAJOR, VER_GREATER_EQUAL);
        conditions = VerSetConditionMask(conditions, VER_SERVICEPACKMINOR, VER_GREATER_EQUAL);
        conditions = VerSetConditionMask(conditions, VER_PRODUCT_TYPE, VER_EQUAL);
        const DWORD fields =
            VER_MAJORVERSION | VER_MINORVERSION | VER_SERVICEPACKMAJOR | VER_SERVICEPACKMINOR | VER_PRODUCT_TYPE;
        return VerifyVersionInfoW(&wanted, fields, conditions) != FALSE;
    }

    std::uint32_t MajorVersion() override { return GetOsInfo().major; }

    bool FileExists(const std::string& path) override {
        // Redirection is off only within this scope, so a path under System32 is looked up in the
        // real folder.
        const NoFileSystemRedirection systemFolderAsItIs;
        const DWORD attributes = GetFileAttributesW(Wide(path).c_str());
        // A directory counts as not existing, as does any failure to read the attributes.
        return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
    }

    std::optional<std::string> EnvironmentVariable(const std::string& name) override {
        const std::wstring wideName = Wide(name);
        // With no buffer the call returns the size needed including the terminator. Zero means the
        // variable is not set.
        const DWORD size = GetEnvironmentVariableW(wideName.c_str(), nullptr, 0);
        if (size == 0) return std::nullopt;
        std::wstring value(size, L'\0');
        const DWORD length = GetEnvironmentVariableW(wideName.c_str(), value.data(), size);
        // The second call returns the length without the terminator, for example 11 for a size of
        // 12. A length of size or more means the value grew between the calls and did not fit.
        if (length == 0 || length >= size) return std::nullopt;
        value.resize(length);
        return Utf8(value);
    }

    // Each session brings its own COM apartment, which ends when the session is destroyed.
    std::unique_ptr<SecurityCentreSession> Open() override { return std::make_unique<WindowsSecurityCentreSession>(); }
};

}  // namespace

std::unique_ptr<SecurityCentre> MakeWindowsSecurityCentre() { return std::make_unique<WindowsSecurityCentre>(); }

}  // namespace rigmeter
