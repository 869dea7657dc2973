// The installed program as a user meets it: the build installed into a
// prefix of its own (as make install and the package do it), then started
// from an empty directory, where it must show the welcome picture and the
// theory it was installed with.

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>

#include <gtest/gtest.h>

#include "flows.h"

namespace obrobka::e2e {
namespace {

namespace fs = std::filesystem;

TEST(InstalledProgram, FromAnEmptyDirectoryShowsTheInstalledWelcomeAndTheory) {
    TempDir prefix("obrobka-installed");
    const std::string install = "'" OBROBKA_CMAKE "' --install '" OBROBKA_BUILD_DIR "' --prefix '" +
                                prefix.path().string() + "' >'" + (prefix.path() / "install.log").string() + "'";
    ASSERT_EQ(std::system(install.c_str()), 0) << read_bytes(prefix.path() / "install.log");
    const fs::path installed = prefix.path() / "share/obrobka";

    XServer server;
    Launch launch = default_launch();
    launch.program = prefix.path() / "bin/obrobka";
    launch.shipped_dir.clear();
    Session session(server, launch);
    ASSERT_TRUE(fs::is_empty(session.work_dir()));
    session.start();
    session.wait_for("the installed welcome picture",
                     [&](const Shot& shot) { return shows_welcome(shot, installed / "Welcome.bmp"); });
    session.type(" ");
    session.wait_for("the main menu", shows_menu);

    session.type("t");
    const std::vector<std::string> theory = viewer_lines(read_bytes(installed / "theory.txt"));
    session.wait_for("the installed theory's first page",
                     [&](const Shot& shot) { return shows_viewer_lines(shot, theory, 0); });
    session.escape();
    session.wait_for("the main menu after the theory", shows_menu);
    session.escape();
    EXPECT_EQ(session.wait_exit(default_timeout), 0) << session.end_description();
    EXPECT_TRUE(fs::is_empty(session.work_dir())) << "nothing is copied into the directory";
    if (HasFailure()) std::cerr << "files of the failed run kept in " << session.keep_files() << "\n";
}

}  // namespace
}  // namespace obrobka::e2e
