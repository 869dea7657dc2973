// The pass the results screen gives away (screen/shown_pass.h): only while
// its results are up, the notices and the correlation field among them,
// and in the texts its elements were typed in, refused replies left out.

#include "screen/shown_pass.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "processing/pass_fixture.h"

namespace obrobka::testing {
namespace {

using ShownPassTest = PassTest;

TEST_F(ShownPassTest, TheResultsScreenGivesThePassAwayAsItWasTyped) {
    ScriptHost host;
    std::vector<std::string> given;
    const auto give = [&given] {
        const ShownPass* shown = shown_pass();
        given.push_back(shown == nullptr ? "none" : shown->link() + " | " + shown->csv());
    };
    host.call(give).line("3").line("1,5 2e1");
    // A refused reply is not the element's text: the one that serves is.
    host.line("abc").line("-0.25").call(give).line("7 +8 ,5");
    host.call(give).key('g').call(give).key(' ').key('c').call(give).key(' ').key(27);
    run_pass(host);
    give();
    const std::string pass = "x=1.5;2e1;-0.25&y=7;+8;.5 | x,y\r\n1.5,7\r\n2e1,+8\r\n-0.25,.5\r\n";
    EXPECT_EQ(given, (std::vector<std::string>{"none", "none", pass, pass, pass, "none"}));
    EXPECT_TRUE(processing_state.run.x_text.empty()) << "the texts go with the pass";
}

}  // namespace
}  // namespace obrobka::testing
