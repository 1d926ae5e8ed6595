#include "SelfSignedCertificate.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <cstdio>
#include <memory>

namespace kite::bench {

namespace {

// unique_ptr skips its deleter for a null pointer, so a failed fopen never reaches fclose.
struct FileClose {
    void operator()(FILE* file) const { std::fclose(file); }
};

bool addExtension(X509* certificate, int nid, const char* value) {
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    // The certificate is passed as both issuer and subject because it signs itself.
    X509V3_set_ctx(&context, certificate, certificate, nullptr, nullptr, 0);
    std::unique_ptr<X509_EXTENSION, decltype(&X509_EXTENSION_free)> extension(
        X509V3_EXT_conf_nid(nullptr, &context, nid, value), X509_EXTENSION_free);
    // X509_add_ext stores a copy, so the local extension is still freed here; -1 appends it.
    return extension && X509_add_ext(certificate, extension.get(), -1) == 1;
}

} // namespace

bool writeSelfSignedCertificate(const std::string& certificatePath, const std::string& keyPath) {
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(EVP_EC_gen("P-256"), EVP_PKEY_free);
    std::unique_ptr<X509, decltype(&X509_free)> certificate(X509_new(), X509_free);
    if (!key || !certificate) return false;
    X509* c = certificate.get();
    // This name belongs to the certificate: entries added to it change the certificate directly,
    // and it must not be freed.
    X509_NAME* name = X509_get_subject_name(c);
    // The chain stops at the first failure, and its order matters: the subject is filled before it
    // is copied as issuer, and signing comes last because the signature covers everything set
    // before it. Validity runs from an hour ago (-3600 s) to a day ahead (86400 s).
    const bool made =
        X509_set_version(c, X509_VERSION_3) == 1 && ASN1_INTEGER_set(X509_get_serialNumber(c), 1) == 1 &&
        X509_gmtime_adj(X509_getm_notBefore(c), -3600) && X509_gmtime_adj(X509_getm_notAfter(c), 86400) &&
        X509_set_pubkey(c, key.get()) == 1 &&
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                                   reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0) == 1 &&
        X509_set_issuer_name(c, name) == 1 && addExtension(c, NID_basic_constraints, "critical,CA:TRUE") &&
        addExtension(c, NID_subject_alt_name, "IP:127.0.0.1,DNS:127.0.0.1") &&
        X509_sign(c, key.get(), EVP_sha256()) > 0;
    if (!made) return false;
    std::unique_ptr<FILE, FileClose> certificateFile(std::fopen(certificatePath.c_str(), "w"));
    std::unique_ptr<FILE, FileClose> keyFile(std::fopen(keyPath.c_str(), "w"));
    // No cipher is given, so the key loads without a passphrase.
    return certificateFile && keyFile && PEM_write_X509(certificateFile.get(), c) == 1 &&
           PEM_write_PrivateKey(keyFile.get(), key.get(), nullptr, nullptr, 0, nullptr, nullptr) == 1;
}

} // namespace kite::bench
