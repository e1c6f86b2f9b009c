/*
 * Builds a self-signed certificate in memory with OpenSSL and exports it as PEM.
 * makeSelfSignedCert() fills in the fields, then the extensions, and signs last, because the
 * signature covers all that was set before. Failures caught by check() become exceptions, and the
 * shared pointers then free the key and certificate.
 */
#include "self_signed_cert.h"

#include <fstream>
#include <stdexcept>

#include <arpa/inet.h>
#include <openssl/bio.h>
#include <openssl/bn.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509v3.h>

namespace testsupport {

namespace {

void check(bool ok, const char* what) {
    if (!ok) throw std::runtime_error(std::string("self-signed certificate: ") + what + " failed");
}

bool isIpAddress(const std::string& name) {
    unsigned char buf[16];
    // Sixteen bytes hold either result, since an IPv6 address is that long and an IPv4 one takes
    // four.
    return inet_pton(AF_INET, name.c_str(), buf) == 1 || inet_pton(AF_INET6, name.c_str(), buf) == 1;
}

void addExtension(X509* cert, int nid, const std::string& value) {
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    // The certificate is both issuer and subject here. The "hash" key identifier is computed from
    // the subject's public key, so the key has to be set before extensions are added.
    X509V3_set_ctx(&ctx, cert, cert, nullptr, nullptr, 0);
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value.c_str());
    check(ext != nullptr, "an extension");
    const int added = X509_add_ext(cert, ext, -1);
    // X509_add_ext stores a copy, so this one is freed either way, and before the check that may
    // throw.
    X509_EXTENSION_free(ext);
    check(added == 1, "adding an extension");
}

}  // namespace

SelfSignedCert makeSelfSignedCert(const std::vector<std::string>& names, std::chrono::seconds validFor) {
    check(!names.empty(), "a certificate without names");
    SelfSignedCert out;
    out.key.reset(EVP_EC_gen("P-256"), EVP_PKEY_free);
    check(out.key != nullptr, "key generation");
    out.cert.reset(X509_new(), X509_free);
    X509* cert = out.cert.get();
    check(cert != nullptr, "X509_new");
    // The field counts from zero: 2 means X.509 v3, the version that allows extensions.
    check(X509_set_version(cert, 2) == 1, "X509_set_version");
    unsigned char serial[16];
    check(RAND_bytes(serial, sizeof serial) == 1, "RAND_bytes");
    // With the top bit clear the number fits 16 bytes in DER; a first byte of 0xff, for example,
    // becomes 0x7f and needs no extra zero byte to stay positive.
    serial[0] &= 0x7f;
    BIGNUM* bn = BN_bin2bn(serial, sizeof serial, nullptr);
    check(bn && BN_to_ASN1_INTEGER(bn, X509_get_serialNumber(cert)), "the serial number");
    BN_free(bn);
    // Starting in the past lets a client whose clock runs somewhat behind accept the certificate.
    X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert), static_cast<long>(validFor.count()));
    check(X509_set_pubkey(cert, out.key.get()) == 1, "X509_set_pubkey");
    X509_NAME* subject = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(subject, "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>(names.front().c_str()), -1, -1, 0);
    check(X509_set_issuer_name(cert, subject) == 1, "X509_set_issuer_name");
    std::string alt;
    for (const auto& n : names) alt += (alt.empty() ? "" : ",") + std::string(isIpAddress(n) ? "IP:" : "DNS:") + n;
    // CA:TRUE, with keyCertSign below, lets a client load this same certificate as its trusted
    // root.
    addExtension(cert, NID_basic_constraints, "critical,CA:TRUE");
    addExtension(cert, NID_key_usage, "critical,digitalSignature,keyCertSign");
    addExtension(cert, NID_ext_key_usage, "serverAuth");
    addExtension(cert, NID_subject_key_identifier, "hash");
    addExtension(cert, NID_subject_alt_name, alt);
    // Returns the signature's size on success, hence the test for above zero rather than for 1.
    check(X509_sign(cert, out.key.get(), EVP_sha256()) > 0, "X509_sign");
    return out;
}

std::string SelfSignedCert::certPem() const {
    std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new(BIO_s_mem()), BIO_free);
    if (!bio || PEM_write_bio_X509(bio.get(), cert.get()) != 1)
        throw std::runtime_error("self-signed certificate: PEM failed");
    char* data = nullptr;
    const long len = BIO_get_mem_data(bio.get(), &data);
    // data points into the BIO's own buffer, so the text is copied out before the BIO is freed.
    return std::string(data, static_cast<std::size_t>(len));
}

bool SelfSignedCert::writeCert(const std::string& path) const {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << certPem();
    // Closing flushes, so a late write error still shows in good(), as does a failed open. A PEM
    // failure throws instead of returning false.
    out.close();
    return out.good();
}

}  // namespace testsupport
