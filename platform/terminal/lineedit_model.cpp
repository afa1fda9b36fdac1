// The editing line's model: its text, cursor and scroll, and every edit.
#include "private/line_model.h"

#include <algorithm>

#include <textmodes/platform/text/unicode.h>

namespace tmx::internal {
namespace {

// The text as the line holds it: valid UTF-8, no control characters.
std::string clean(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        const Decoded d = decodeUtf8(utf8.substr(i));
        if (!d.valid) appendUtf8(out, kReplacementChar);
        else if (!(d.cp < 0x20 || (d.cp >= 0x7F && d.cp < 0xA0))) out.append(utf8.substr(i, d.length));
        i += d.length;
    }
    return out;
}

// The first `n` clusters of a text (all of it for n 0).
std::string firstClusters(std::string text, std::size_t n) {
    if (n == 0) return text;
    std::size_t at = 0;
    for (std::size_t k = 0; k < n && at < text.size(); ++k) at = nextCluster(text, at);
    text.resize(at);
    return text;
}

int widthOf(std::string_view utf8) { return textWidth(utf8); }

}  // namespace

LineModel::LineModel(std::string_view text, std::size_t maxClusters) : maxClusters_(maxClusters) {
    text_ = firstClusters(clean(text), maxClusters_);
    cursor_ = text_.size();
}

void LineModel::setText(std::string text) {
    text_ = firstClusters(std::move(text), maxClusters_);
    cursor_ = std::min(cursor_, text_.size());
    snapCursor();
}

void LineModel::snapCursor() {
    if (cursor_ == 0 || cursor_ >= text_.size()) return;
    const std::size_t start = previousCluster(text_, cursor_);
    const std::size_t next = nextCluster(text_, start);
    if (next != cursor_) cursor_ = next;
}

void LineModel::eraseRange(std::size_t from, std::size_t to) {
    text_.erase(from, to - from);
    cursor_ = from;
    snapCursor();   // what was on either side may join into one cluster
}

void LineModel::insert(std::string_view utf8) {
    const std::string piece = clean(utf8);
    if (maxClusters_ == 0 && !overwrite_) {   // all of it at once (a long paste too)
        text_.insert(cursor_, piece);
        cursor_ += piece.size();
        snapCursor();
        return;
    }
    for (std::size_t at = 0; at < piece.size();) {
        const std::size_t next = nextCluster(piece, at);
        const std::string_view cluster = std::string_view(piece).substr(at, next - at);
        std::string joined = text_.substr(0, cursor_);
        joined.append(cluster);
        std::string after = text_.substr(cursor_);
        // In overwrite mode a cluster of its own takes the place of the one
        // under the cursor; a mark that joins the cluster before is added.
        const bool startsACluster = cursor_ == 0 || previousCluster(joined, joined.size()) >= cursor_;
        if (overwrite_ && startsACluster && !after.empty()) after.erase(0, nextCluster(after, 0));
        std::string candidate = joined + after;
        if (maxClusters_ != 0 && clusterCount(candidate) > maxClusters_) break;
        text_ = std::move(candidate);
        cursor_ = joined.size();
        snapCursor();
        at = next;
    }
}

void LineModel::left() { cursor_ = previousCluster(text_, cursor_); }
void LineModel::right() { cursor_ = nextCluster(text_, cursor_); }
void LineModel::home() { cursor_ = 0; }
void LineModel::end() { cursor_ = text_.size(); }
void LineModel::wordLeft() { cursor_ = previousWord(text_, cursor_); }
void LineModel::wordRight() { cursor_ = nextWord(text_, cursor_); }

void LineModel::backspace() {
    if (cursor_ > 0) eraseRange(previousCluster(text_, cursor_), cursor_);
}

void LineModel::del() {
    if (cursor_ < text_.size()) eraseRange(cursor_, nextCluster(text_, cursor_));
}

void LineModel::cutBefore() { eraseRange(0, cursor_); }
void LineModel::cutAfter() { eraseRange(cursor_, text_.size()); }

void LineModel::recall(int step, const History& line) {
    if (!line) return;
    const int to = back_ + step;
    if (to < -1) return;
    std::optional<std::string> earlier;
    if (to >= 0) {
        earlier = line(to);
        if (!earlier) return;
    }
    if (back_ == -1) typed_ = text_;
    back_ = to;
    text_ = firstClusters(clean(to >= 0 ? *earlier : typed_), maxClusters_);
    cursor_ = text_.size();
}

LineModel::View LineModel::view(int width) {
    width = std::max(1, width);
    const int column = widthOf(std::string_view(text_).substr(0, cursor_));
    const int total = widthOf(text_);
    // The cursor's cell: the character under it (two columns for a wide
    // one, while the field has them), or one blank at the end.
    int cell = 1;
    if (cursor_ < text_.size())
        cell = std::clamp(widthOf(std::string_view(text_).substr(cursor_, nextCluster(text_, cursor_) - cursor_)), 1,
                          std::min(2, width));
    if (column < scroll_) scroll_ = column;
    if (column + cell > scroll_ + width) scroll_ = column + cell - width;
    // No blanks at the right while text is off the left (but the cursor's
    // cell after the end): back as far as the text allows.
    scroll_ = std::max(0, std::min(scroll_, total + 1 - width));
    return {scroll_, column - scroll_};
}

}  // namespace tmx::internal
