// A paste types only where data entry reads a line. Anywhere else (the
// welcome picture, the menu, the viewer, the results screen) it types
// nothing, whichever way it was asked for, and the files stay as they were:
// a pasted "d" at the menu once deleted the results file.

#include <gtest/gtest.h>

#include "flows.h"

namespace obrobka::e2e {
namespace {

using Way = Session::PasteWay;

struct WayName {
    Way way;
    const char* name;
};
constexpr WayName ways[] = {{Way::ctrl_v, "Ctrl+V"}, {Way::shift_insert, "Shift+Insert"}, {Way::middle_button, "middle button"}};

// Texts whose letters are menu keys: d deletes, l and t view, i informs,
// p processes, and the Enter that follows would dismiss a notice.
constexpr std::string_view hostile = "Send the data\nand done\n";

TEST(PasteRefused, AtTheWelcomeMenuAndViewerAPasteTypesNothing) {
    const XServer server;
    Session session(server, default_launch());
    const std::string report = "\r\nan earlier report\r\n";
    write_bytes(session.work_dir() / "Obrob.txt", report);
    session.start();
    const std::filesystem::path bmp = session.work_dir() / "Welcome.bmp";
    session.wait_for("the welcome picture", [&](const Shot& shot) { return shows_welcome(shot, bmp); });
    for (const WayName& way : ways) EXPECT_EQ(session.refused_paste(hostile, way.way), "refused") << way.name;
    session.type(" ");
    session.wait_for("the main menu", shows_menu);
    for (const WayName& way : ways) {
        EXPECT_EQ(session.refused_paste(hostile, way.way), "refused") << way.name;
        EXPECT_TRUE(shows_menu(session.settle())) << way.name;
    }
    session.type("l");
    session.wait_for("the results file in the viewer", shows_viewer_page);
    for (const WayName& way : ways) EXPECT_EQ(session.refused_paste(hostile, way.way), "refused") << way.name;
    EXPECT_TRUE(shows_viewer_page(session.settle()));
    session.escape();
    session.wait_for("the main menu", shows_menu);
    EXPECT_EQ(read_bytes(session.work_dir() / "Obrob.txt"), report);
    session.escape();
    EXPECT_EQ(session.wait_exit(default_timeout), 0) << session.end_description() << "\n" << session.output();
}

}  // namespace
}  // namespace obrobka::e2e
