// Long runs of the processing pass through the scripted keyboard: a
// thousand passes with a copy after each, and one pass of the largest count.

#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "processing/pass_fixture.h"
#include "processing/report_text.h"
#include "screen/keyboard.h"
#include "support/shortcuts.h"
#include "widgets/arrow.h"

namespace obrobka::testing {
namespace {

using LongRunTest = PassTest;

// A pass as typed: the count and the elements in lines of at most 200
// characters (line input takes 255), and the values they stand for.
struct TypedPass {
    std::vector<float> x, y;
    std::string keys;  // every line ended by Enter
};

TypedPass type_values(const std::vector<std::string>& xs, const std::vector<std::string>& ys) {
    TypedPass pass;
    pass.keys = std::to_string(xs.size()) + "\r";
    std::string line;
    const auto add = [&](const std::string& number, std::vector<float>& values) {
        values.push_back(std::strtof(number.c_str(), nullptr));
        if (line.size() + number.size() + 1 > 200) {
            pass.keys += line + "\r";
            line.clear();
        }
        line += number + " ";
    };
    for (const std::string& number : xs) add(number, pass.x);
    for (const std::string& number : ys) add(number, pass.y);
    pass.keys += line + "\r";
    return pass;
}

// A number as a user might type it: whole, with decimals, negative, or in
// exponent form.
std::string random_number(std::mt19937& random) {
    std::uniform_int_distribution<int> form(0, 4);
    std::uniform_int_distribution<int> whole(-5000, 5000);
    std::uniform_int_distribution<int> decimals(0, 9999);
    char text[64];
    switch (form(random)) {
        case 0:
            std::snprintf(text, sizeof text, "%d", whole(random));
            break;
        case 1:
            std::snprintf(text, sizeof text, "%d.%d", whole(random), decimals(random));
            break;
        case 2:
            std::snprintf(text, sizeof text, "-0.%04d", decimals(random));
            break;
        case 3:
            std::snprintf(text, sizeof text, "%d.%02de%d", whole(random) / 100, decimals(random) % 100,
                          decimals(random) % 7 - 3);
            break;
        default:
            std::snprintf(text, sizeof text, "+%d.5", std::abs(whole(random)) / 10);
            break;
    }
    return text;
}

std::size_t occurrences(const std::string& text, const std::string& piece) {
    std::size_t count = 0;
    for (std::size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++count;
    return count;
}

// Each pass: the count and the data on as few lines as fit, then c, a key
// for the notice, and Enter on "Next processing of array" (Esc after the
// last). The stack depth at each count prompt shows that the passes follow
// one another instead of nesting.
TEST_F(LongRunTest, ThousandPassesWithACopyAfterEachGiveAThousandExactReports) {
    constexpr int passes = 1000;
    std::mt19937 random(20240607);
    std::uniform_int_distribution<int> count(1, 24);
    ScriptHost host;
    std::string expected;
    std::vector<std::uintptr_t> depths;
    for (int pass = 0; pass < passes; ++pass) {
        const int q_pass = count(random);
        std::vector<std::string> xs, ys;
        for (int i = 0; i < q_pass; ++i) xs.push_back(random_number(random));
        for (int i = 0; i < q_pass; ++i) ys.push_back(random_number(random));
        const TypedPass typed = type_values(xs, ys);
        expected += report_text(typed.x.data(), typed.y.data(), static_cast<std::int16_t>(q_pass), fixed_tm());
        host.call([&host, &depths] {
            depths.push_back(reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0)));
            host.snapshots.clear();
        });
        host.text(typed.keys + "ca" + (pass + 1 < passes ? "\r" : "\x1b"));
    }
    EXPECT_EQ(run_pass(host), 0);
    const std::string file = file_bytes("Obrob.txt");
    EXPECT_EQ(occurrences(file, "     Data and time: "), static_cast<std::size_t>(passes));
    EXPECT_EQ(file.size(), expected.size());
    EXPECT_TRUE(file == expected) << "the reports differ from the typed data's";
    ASSERT_EQ(depths.size(), static_cast<std::size_t>(passes));
    for (const std::uintptr_t depth : depths) ASSERT_EQ(depth, depths.front());
    EXPECT_EQ(testing::sprite_images(), 1);
    EXPECT_EQ(x, nullptr);
    EXPECT_EQ(y, nullptr);
    EXPECT_EQ(canvas().settings.background, 7) << "the main menu is drawn";
}

TEST_F(LongRunTest, LargestCountGoesThroughEntryResultsAndCopy) {
    std::vector<std::string> xs, ys;
    for (int i = 0; i < largest_count; ++i) {
        xs.push_back(std::to_string(i % 1000) + "." + std::to_string(i % 7));
        ys.push_back(std::to_string(-(i % 333)));
    }
    const TypedPass typed = type_values(xs, ys);
    ScriptHost host;
    Canvas plain;
    host.text(typed.keys);
    host.call([&plain] {
        draw_saucer(350, 430);
        plain = canvas();
        draw_saucer(350, 430);
    });
    host.key('c').key('a').key(27);
    EXPECT_EQ(run_pass(host), 0);
    ASSERT_EQ(host.snapshots.size(), 4u);
    EXPECT_TRUE(shows_text(host.snapshots[2].canvas, 245, 280, "The results", 2, 2));
    EXPECT_EQ(plain.settings.background, 3);
    const std::string expected = report_text(typed.x.data(), typed.y.data(), largest_count, fixed_tm());
    const std::string file = file_bytes("Obrob.txt");
    EXPECT_EQ(file.size(), expected.size());
    EXPECT_TRUE(file == expected);
    EXPECT_NE(file.find("\r\nx[32767]=766.599976      y[32767]=-132.000000\r\n"), std::string::npos);
    EXPECT_EQ(testing::sprite_images(), 1);
}

}  // namespace
}  // namespace obrobka::testing
