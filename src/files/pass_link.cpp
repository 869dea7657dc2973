/*
 * Carries a pass between its typed elements and text, in both directions. Reading splits the
 * fragment into its x and y lists, checks each element, and only then joins them into lines of
 * pairs. Until that join the elements are views into the caller's fragment, so nothing is rounded
 * or rewritten on the way in. Writing goes through element_text for links and CSV alike, so both
 * forms show an element the same way.
 */
#include "files/pass_link.h"

#include <cstddef>
#include <optional>
#include <vector>

#include "base/c_numbers.h"
#include "base/numbers.h"
#include "files/table.h"

namespace obrobka {

namespace {

std::string_view trimmed(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// The elements of one part, each as it stands in the fragment; false with
// the reason for the first that cannot serve.
bool read_elements(char name, std::string_view list, std::vector<std::string_view>& elements, std::string& reason) {
    // The views point into list, so they last only as long as the fragment's characters do.
    elements.clear();
    if (trimmed(list).empty()) {
        reason = std::string(1, name) + "= holds no elements";
        return false;
    }
    std::size_t start = 0;
    for (;;) {
        // With no semicolon left, find gives npos and min makes it the list's end. In "1.5;2;" the
        // last round starts at the end itself, finds an empty text and refuses x[3], so a trailing
        // semicolon is an error.
        const std::size_t end = std::min(list.find(';', start), list.size());
        const std::string_view text = trimmed(list.substr(start, end - start));
        const std::string place = std::string(1, name) + "[" + std::to_string(elements.size() + 1) + "]";
        // Tested before the element is read, so a list that is too long gets this reason whatever
        // its next element holds, and elements never outgrows the limit.
        if (elements.size() == largest_table) {
            reason = std::string(1, name) + " holds more than " + std::to_string(largest_table) +
                     " elements: a pass takes at most " + std::to_string(largest_table) + " pairs";
            return false;
        }
        if (text.empty()) {
            reason = place + " is empty: the elements stand between semicolons";
            return false;
        }
        const RealText real = parse_real(text);
        // The number must span the whole text: one followed by other characters is refused, not
        // cut short.
        if (real.length != text.size() || real.length == 0) {
            reason = place + " " + quoted(text) + " is not a number";
            if (text.find(',') != std::string_view::npos) {
                reason += ": a link writes its numbers with a decimal point, and semicolons between them";
            }
            return false;
        }
        if (!element_in_range(real.value)) {
            reason = place + " " + quoted(text) + " is beyond the single-precision range";
            return false;
        }
        elements.push_back(text);
        if (end == list.size()) return true;
        start = end + 1;
    }
}

// The element's text for a link or a file: as typed, a decimal comma as
// the point; by its value where it has none.
std::string element_text(std::span<const float> values, std::span<const std::string> texts, std::size_t i) {
    if (i >= texts.size() || texts[i].empty()) return c_shortest(values[i]);
    std::string text = texts[i];
    for (char& c : text) {
        if (c == ',') c = '.';
    }
    return text;
}

}  // namespace

bool read_pass_link(std::string_view fragment, std::string& table, std::string& reason) {
    table.clear();
    // An unset entry means the part never came; "x=" with nothing after it is set but empty, and
    // read_elements refuses it with a reason of its own.
    std::optional<std::string_view> lists[2];
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = std::min(fragment.find('&', start), fragment.size());
        const std::string_view part = fragment.substr(start, end - start);
        // Blank parts are passed over, so a doubled or trailing "&" does no harm.
        if (!trimmed(part).empty()) {
            const std::size_t equals = part.find('=');
            const std::string_view name = trimmed(part.substr(0, equals));
            const int which = name == "x" ? 0 : name == "y" ? 1 : -1;
            // A bare "x" has no equals sign yet still yields the name x, so the sign is tested
            // too.
            if (equals == std::string_view::npos || which < 0) {
                reason = "it holds " + quoted(part) + ", which is neither x= nor y=";
                return false;
            }
            if (lists[which]) {
                reason = std::string(name) + "= stands twice in it";
                return false;
            }
            lists[which] = part.substr(equals + 1);
        }
        if (end == fragment.size()) break;
        start = end + 1;
    }
    for (int which = 0; which < 2; ++which) {
        if (!lists[which]) {
            reason = std::string("it has no ") + (which == 0 ? "x=" : "y=") +
                     ": a link names every x after x= and every y after y=";
            return false;
        }
    }
    std::vector<std::string_view> x;
    std::vector<std::string_view> y;
    if (!read_elements('x', *lists[0], x, reason) || !read_elements('y', *lists[1], y, reason)) return false;
    if (x.size() != y.size()) {
        reason = "x holds " + std::to_string(x.size()) + " elements and y " + std::to_string(y.size()) +
                 ": a pass pairs them one to one";
        return false;
    }
    // The table is filled only after every check has passed, which keeps it empty on failure. From
    // "x=1;2&y=3;4" come the lines "1 3" and "2 4".
    for (std::size_t i = 0; i < x.size(); ++i) {
        table.append(x[i]);
        table += ' ';
        table.append(y[i]);
        table += '\n';
    }
    return true;
}

std::string pass_link(const PassData& pass) {
    std::string link = "x=";
    for (std::size_t i = 0; i < pass.x.size(); ++i) {
        if (i > 0) link += ';';
        link += element_text(pass.x, pass.x_text, i);
    }
    link += "&y=";
    for (std::size_t i = 0; i < pass.y.size(); ++i) {
        if (i > 0) link += ';';
        link += element_text(pass.y, pass.y_text, i);
    }
    return link;
}

std::string pass_csv(const PassData& pass) {
    std::string csv = "x,y\r\n";
    // Stops at the shorter list, where pass_link writes both in full.
    for (std::size_t i = 0; i < pass.x.size() && i < pass.y.size(); ++i) {
        // A typed "1,5" arrives here as "1.5", so the only commas in a row are those between
        // columns.
        csv += element_text(pass.x, pass.x_text, i);
        csv += ',';
        csv += element_text(pass.y, pass.y_text, i);
        csv += "\r\n";
    }
    return csv;
}

}  // namespace obrobka
