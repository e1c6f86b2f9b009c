// testsupport::TrustedCert: a fresh self-signed certificate for the given names, written (without
// its key) to a temporary file that goes with it; trustForProcess() makes that file the
// process's CA file until the object ends.
#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include <stdlib.h>

#include "platform/web/trusted_ca.h"
#include "support/self_signed_cert.h"

namespace testsupport {

class TrustedCert {
public:
    explicit TrustedCert(const std::vector<std::string>& names = {"127.0.0.1", "localhost"})
        : cert(makeSelfSignedCert(names)) {
        std::string tmpl = (std::filesystem::temp_directory_path() / "trusted_cert_XXXXXX").string();
        if (!::mkdtemp(tmpl.data())) throw std::runtime_error("TrustedCert: no temporary folder");
        folder_ = tmpl;
        path_ = folder_ + "/cert.pem";
        if (!cert.writeCert(path_)) throw std::runtime_error("TrustedCert: cannot write " + path_);
    }
    ~TrustedCert() {
        if (trusted_) engine::web::setProcessCaFile("");
        std::error_code ec;
        std::filesystem::remove_all(folder_, ec);
    }
    TrustedCert(const TrustedCert&) = delete;
    TrustedCert& operator=(const TrustedCert&) = delete;

    const std::string& path() const { return path_; }
    void trustForProcess() {
        engine::web::setProcessCaFile(path_);
        trusted_ = true;
    }

    const SelfSignedCert cert;

private:
    std::string folder_, path_;
    bool trusted_ = false;
};

}  // namespace testsupport
