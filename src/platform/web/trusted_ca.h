// The CA file that every web client of the process verifies servers against, in place of the
// system's store (a request may still name its own). Certificate and host checks stay on either
// way; start-up sets it from the client's --trust-cert.
#pragma once

#include <string>

namespace engine::web {

// A PEM file of trusted certificates; "" for the system's store.
void setProcessCaFile(std::string path);
std::string processCaFile();

}  // namespace engine::web
