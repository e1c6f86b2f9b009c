// testsupport::SelfSignedCert: a fresh P-256 key and a certificate signed by it, its own CA, for
// the names given (IP addresses or DNS names, as subjectAltName entries). The key stays in
// memory; only the certificate is ever written out, for a client to trust.
#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include <openssl/evp.h>
#include <openssl/x509.h>

namespace testsupport {

struct SelfSignedCert {
    std::shared_ptr<X509> cert;
    std::shared_ptr<EVP_PKEY> key;

    // The certificate in PEM form.
    std::string certPem() const;
    // Writes the certificate (not the key) to path; false when it cannot.
    bool writeCert(const std::string& path) const;
};

// Valid from an hour before now for validFor; throws std::runtime_error when OpenSSL fails.
SelfSignedCert makeSelfSignedCert(const std::vector<std::string>& names,
                                  std::chrono::seconds validFor = std::chrono::hours(48));

}  // namespace testsupport
