// pixelart <input.txt> <output>: writes the BMP or ICO file that a pixel text describes.
#include "PictureEncoder.h"
#include "PixelText.h"

#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>

namespace {

// Binary mode hands the parser the bytes as stored, CR LF included. A file that cannot be opened
// throws, and main turns that into a message and exit status 1; an empty file gives an empty
// string.
std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot open " + path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string extensionFor(pixelart::PictureFormat format) {
    return format == pixelart::PictureFormat::Ico4 ? ".ico" : ".bmp";
}

bool endsWith(const std::string& text, const std::string& suffix) {
    // The size test comes first because the subtraction would wrap for a text shorter than the
    // suffix. Case counts: "a.BMP" does not end with ".bmp".
    return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: pixelart <input.txt> <output.bmp|output.ico>\n";
        return 2;
    }
    const std::string input = argv[1];
    const std::string output = argv[2];
    try {
        const pixelart::Picture picture = pixelart::parsePixelText(readText(input), input);
        // Both this check and the encoding run before the output is opened, since opening
        // truncates it; a mismatch or a failed encoding leaves an existing file as it was.
        if (!endsWith(output, extensionFor(picture.format))) {
            throw std::runtime_error(input + " describes a " + extensionFor(picture.format) + " file, not " + output);
        }
        const auto bytes = pixelart::encodePicture(picture);
        std::ofstream out(output, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        // Closing flushes the buffer, so a late write error shows in the stream state tested next;
        // the destructor would drop it silently.
        out.close();
        if (!out) throw std::runtime_error("cannot write " + output);
    } catch (const std::exception& error) {
        std::cerr << "pixelart: " << error.what() << '\n';
        return 1;
    }
    return 0;
}
