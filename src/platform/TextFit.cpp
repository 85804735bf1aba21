#include "platform/TextFit.h"

#include <algorithm>
#include <climits>
#include <vector>

namespace engine {

namespace {

std::vector<std::string> split(const std::string& text, char at) {
    std::vector<std::string> out(1);
    for (char c : text) {
        if (c == at)
            out.emplace_back();
        else
            out.back() += c;
    }
    return out;
}

// Length of the UTF-8 sequence starting at s[i].
size_t codePointEnd(const std::string& s, size_t i) {
    ++i;
    while (i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80)
        ++i;
    return i;
}

struct Layout {
    int size;
    int width;
    bool breakWords;
    const LineMeasure& measure;

    int w(std::string_view line) const { return measure(line, size); }

    // Greedy: as many words on a line as fit; a line may also break after a hyphen. A word
    // wider than the line breaks between its characters only when breakWords.
    void paragraph(const std::string& para, std::vector<std::string>& out) const {
        std::string line;
        for (const auto& [piece, joiner] : pieces(para)) {
            const std::string candidate = line.empty() ? piece : line + joiner + piece;
            if (w(candidate) <= width) {
                line = candidate;
                continue;
            }
            if (!line.empty())
                out.push_back(line);
            line.clear();
            if (!breakWords || w(piece) <= width) {
                line = piece;
                continue;
            }
            // Between characters: each line takes the longest run that fits (at least one).
            std::vector<size_t> ends;  // byte end of each code point
            for (size_t j = 0; j < piece.size(); j = codePointEnd(piece, j))
                ends.push_back(codePointEnd(piece, j));
            for (size_t first = 0; first < ends.size();) {
                const size_t from = first == 0 ? 0 : ends[first - 1];
                size_t lo = first + 1, hi = ends.size();  // last code point taken, counted from 1
                while (lo < hi) {
                    const size_t mid = (lo + hi + 1) / 2;
                    if (w(std::string_view(piece).substr(from, ends[mid - 1] - from)) <= width)
                        lo = mid;
                    else
                        hi = mid - 1;
                }
                line = piece.substr(from, ends[lo - 1] - from);
                first = lo;
                if (first < ends.size())
                    out.push_back(line);
            }
        }
        out.push_back(line);
    }

    // The words of a paragraph, split after their hyphens, each with what joins it to the one
    // before on a line (a space between words, nothing inside a hyphenated word).
    static std::vector<std::pair<std::string, std::string>> pieces(const std::string& para) {
        std::vector<std::pair<std::string, std::string>> out;
        for (const std::string& word : split(para, ' ')) {
            std::string joiner = " ";
            size_t from = 0;
            for (size_t i = 0; i < word.size(); ++i) {
                // A hyphen between two letters, not a leading minus or a dash standing alone.
                if (word[i] == '-' && i > from && i + 1 < word.size()) {
                    out.emplace_back(word.substr(from, i + 1 - from), joiner);
                    joiner.clear();
                    from = i + 1;
                }
            }
            out.emplace_back(word.substr(from), joiner);
        }
        return out;
    }

    std::vector<std::string> lines(const std::string& text) const {
        std::vector<std::string> out;
        for (const std::string& para : split(text, '\n'))
            paragraph(para, out);
        return out;
    }
};

int widest(const std::vector<std::string>& lines, int size, const LineMeasure& measure) {
    int out = 0;
    for (const std::string& l : lines)
        out = std::max(out, measure(l, size));
    return out;
}

std::string join(const std::vector<std::string>& lines) {
    std::string out;
    for (size_t i = 0; i < lines.size(); ++i)
        out += (i ? "\n" : "") + lines[i];
    return out;
}

// `line` shortened until it and the ellipsis fit `width`, ending in the ellipsis. The cut is
// found by halving over the code points, so a very long line costs few measures.
std::string withEllipsis(const std::string& line, int width, int size, const LineMeasure& measure) {
    const std::string mark(kEllipsis);
    std::vector<size_t> ends;  // byte end of each code point
    for (size_t i = 0; i < line.size(); i = codePointEnd(line, i))
        ends.push_back(codePointEnd(line, i));
    size_t lo = 0, hi = ends.size();  // the longest prefix that fits has lo..hi code points
    while (lo < hi) {
        const size_t mid = (lo + hi + 1) / 2;
        const std::string candidate = line.substr(0, ends[mid - 1]) + mark;
        if (measure(candidate, size) <= width)
            lo = mid;
        else
            hi = mid - 1;
    }
    std::string out = lo == 0 ? std::string() : line.substr(0, ends[lo - 1]);
    while (!out.empty() && out.back() == ' ')
        out.pop_back();
    return out + mark;
}

}  // namespace

FittedText fitText(const std::string& text, int size, int minSize, int boxWidth, int boxHeight,
                   bool wrap, const LineMeasure& measure,
                   const std::function<int(int size)>& lineSkip) {
    minSize = std::max(1, std::min(minSize, size));
    const int lineWidth = wrap ? boxWidth : INT_MAX;
    auto height = [&](size_t n, int s) { return int(n - 1) * lineSkip(s) + s; };
    auto done = [&](std::vector<std::string> lines, int s, bool cut) {
        FittedText out;
        out.size = s;
        out.lineCount = int(lines.size());
        out.width = widest(lines, s, measure);
        out.lines = join(lines);
        out.cut = cut;
        return out;
    };
    if (text.empty())
        return done({""}, size, false);

    for (int s = size; s >= minSize;) {
        const std::vector<std::string> lines = Layout{s, lineWidth, false, measure}.lines(text);
        if (widest(lines, s, measure) <= boxWidth && height(lines.size(), s) <= boxHeight)
            return done(lines, s, false);
        if (s == minSize)
            break;
        s = std::max(minSize, s - std::max(1, s / 16));
    }

    // Smallest size and still too big: keep the lines that fit, the last one ending in "…".
    std::vector<std::string> lines = Layout{minSize, lineWidth, wrap, measure}.lines(text);
    size_t keep = 1;
    while (keep < lines.size() && height(keep + 1, minSize) <= boxHeight)
        ++keep;
    bool cut = false;
    if (lines.size() > keep) {
        lines.resize(keep);
        lines.back() = withEllipsis(lines.back(), boxWidth, minSize, measure);
        cut = true;
    }
    for (std::string& l : lines)
        if (measure(l, minSize) > boxWidth) {
            l = withEllipsis(l, boxWidth, minSize, measure);
            cut = true;
        }
    return done(lines, minSize, cut);
}

}  // namespace engine
