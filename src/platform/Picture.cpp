/*
 * Finds a picture's natural size from the first 8192 bytes of its file, without decoding the
 * image. A PNG is known by its signature and IHDR chunk; anything else is searched for an SVG tag,
 * whose attributes are read as plain text. An SVG that states no usable size still loads, with
 * size 0.
 */
#include "platform/Picture.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "platform/Log.h"

namespace engine {

namespace {

// Returns at most n bytes, cut to what was really read; a file that cannot be opened gives an
// empty string, which load turns into null.
std::string head(const std::filesystem::path& file, size_t n) {
    std::ifstream in(file, std::ios::binary);
    std::string s(n, '\0');
    in.read(s.data(), std::streamsize(n));
    s.resize(size_t(in.gcount()));
    return s;
}

// Each byte goes through uint8_t first, since a signed char of 0x80 or more would spread its sign
// over the higher bits.
std::uint32_t be32(const std::string& s, size_t at) {
    return std::uint32_t(std::uint8_t(s[at])) << 24 | std::uint32_t(std::uint8_t(s[at + 1])) << 16 |
           std::uint32_t(std::uint8_t(s[at + 2])) << 8 | std::uint32_t(std::uint8_t(s[at + 3]));
}

// Value of attribute `name` inside the tag text, or "".
std::string attribute(const std::string& tag, const std::string& name) {
    // In a tag with stroke-width="2" width="40", the first hit for width follows a hyphen and is
    // passed over, so the result is 40.
    for (size_t at = 0; (at = tag.find(name, at)) != std::string::npos; at += name.size()) {
        // must be a whole attribute name: preceded by a space, followed by '='
        if (at == 0 || !std::isspace(static_cast<unsigned char>(tag[at - 1])))
            continue;
        size_t i = at + name.size();
        while (i < tag.size() && std::isspace(static_cast<unsigned char>(tag[i])))
            ++i;
        if (i >= tag.size() || tag[i] != '=')
            continue;
        ++i;
        while (i < tag.size() && std::isspace(static_cast<unsigned char>(tag[i])))
            ++i;
        if (i >= tag.size() || (tag[i] != '"' && tag[i] != '\''))
            continue;
        const char q = tag[i];
        const size_t end = tag.find(q, i + 1);
        if (end == std::string::npos)
            return {};
        return tag.substr(i + 1, end - i - 1);
    }
    return {};
}

// A length in px ("120", "120px", "120.5"); 0 for percentages or other units.
int pixels(const std::string& v) {
    if (v.empty())
        return 0;
    char* end = nullptr;
    const double d = std::strtod(v.c_str(), &end);
    const std::string unit(end);
    // "12.6px" gives 13, while "50%" and "2em" leave another unit and give 0.
    if (!(unit.empty() || unit == "px") || d <= 0)
        return 0;
    return int(d + 0.5);
}

}  // namespace

std::shared_ptr<Picture> Picture::load(const std::filesystem::path& file,
                                       std::string resourcePath) {
    const std::string h = head(file, 8192);
    if (h.empty())
        return nullptr;
    auto pic = std::make_shared<Picture>();
    pic->file = file;
    pic->resourcePath = std::move(resourcePath);
    static const std::string pngSig("\x89PNG\r\n\x1a\n", 8);
    // The 24 bytes cover the width at 16 to 19 and the height at 20 to 23.
    if (h.size() >= 24 && h.compare(0, 8, pngSig) == 0 && h.compare(12, 4, "IHDR") == 0) {
        pic->width = int(be32(h, 16));
        pic->height = int(be32(h, 20));
        return pic;
    }
    const size_t open = h.find("<svg");
    if (open == std::string::npos) {
        Log::warning("Not a PNG or SVG picture: " + file.string());
        return nullptr;
    }
    const size_t close = h.find('>', open);
    // If the tag does not close within the bytes read, the rest of them is searched.
    const std::string tag =
        h.substr(open, close == std::string::npos ? std::string::npos : close - open);
    pic->width = pixels(attribute(tag, "width"));
    pic->height = pixels(attribute(tag, "height"));
    // One missing length replaces both: width="200" without a height and a viewBox of "0 0 24 24"
    // gives 24 x 24.
    if (pic->width == 0 || pic->height == 0) {
        const std::string vb = attribute(tag, "viewBox");
        double x = 0, y = 0, w = 0, hh = 0;
        // The skipped separators do not count, so 4 means that all four numbers were read.
        if (std::sscanf(vb.c_str(), "%lf%*[ ,]%lf%*[ ,]%lf%*[ ,]%lf", &x, &y, &w, &hh) == 4) {
            pic->width = int(w + 0.5);
            pic->height = int(hh + 0.5);
        }
    }
    return pic;
}

}  // namespace engine
