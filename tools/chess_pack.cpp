// chess-pack: packs a folder into an archive (see platform/assets/archive_packer.h).
//   chess-pack [--recursive] FOLDER OUTPUT
#include <exception>
#include <iostream>

#include <CLI/CLI.hpp>

#include "platform/assets/archive_packer.h"

int main(int argc, char** argv) {
    CLI::App app{"Packs the files of a folder into an archive"};
    std::string folder, output;
    bool recursive = false;
    app.add_flag("-r,--recursive", recursive, "also pack the files of subfolders, by file name");
    app.add_option("folder", folder, "folder to pack")->required();
    app.add_option("output", output, "archive to write")->required();
    // This macro returns from main itself after a usage error or --help, so nothing is packed in
    // those cases.
    CLI11_PARSE(app, argc, argv);
    try {
        // Packing and writing share one try block: a std::exception from either prints its message
        // to stderr and gives exit code 1.
        engine::assets::packFolder(folder, recursive).writeTo(output);
    } catch (const std::exception& e) {
        std::cerr << "chess-pack: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
