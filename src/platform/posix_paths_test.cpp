/*
 * Checks the path functions against fixed expectations. The folder and temporary-name cases
 * compare strings alone and touch no file. The link cases need real symbolic links, so their
 * fixture makes a fresh folder and works inside it, which lets them use short relative names. The
 * working directory belongs to the whole process, so the fixture puts it back after each test.
 */
#include "platform/posix_paths.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string>

namespace {
TEST(PosixPaths, FolderOf) {
  struct Case {
    const char* Path;
    const char* Folder;
  } cases[] = {{"list.txt", ""}, {"sub/list.txt", "sub/"}, {"/list.txt", "/"}, {"a/b/", "a/b/"}, {"/", "/"},
               {"", ""},         {"a//b", "a//"}};
  for (const Case& c : cases) EXPECT_EQ(FolderOf(c.Path), c.Folder) << c.Path;
}

TEST(PosixPaths, TempNameBesideTheFinalOneOrShort) {
  EXPECT_EQ(TempNameFor("sub/", "list.txt", 42, 0, 255, 4096), "sub/list.txt.lexivert-42-0");
  EXPECT_EQ(TempNameFor("", "list.txt", 42, 7, 255, 4096), "list.txt.lexivert-42-7");
  // ".lexivert-42-0" is 14 bytes: a name of 241 still takes it, one of 242 not.
  EXPECT_EQ(TempNameFor("", std::string(241, 'n'), 42, 0, 255, 4096), std::string(241, 'n') + ".lexivert-42-0");
  EXPECT_EQ(TempNameFor("d/", std::string(242, 'n'), 42, 0, 255, 4096), "d/.lexivert-42-0");
  // The whole path must stay below PATH_MAX.
  const std::string folder = std::string(4000, 'f') + "/";
  // 4001 bytes of folder, 80 of name and 14 of suffix make 4095, which leaves room for the closing
  // null; one more byte of name reaches 4096 and drops the name.
  EXPECT_EQ(TempNameFor(folder, std::string(80, 'n'), 42, 0, 255, 4096),
            folder + std::string(80, 'n') + ".lexivert-42-0");
  EXPECT_EQ(TempNameFor(folder, std::string(81, 'n'), 42, 0, 255, 4096), folder + ".lexivert-42-0");
}

// Links in a folder of the test's own.
class FollowLinksTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char was[PATH_MAX];
    ASSERT_NE(getcwd(was, sizeof was), nullptr);
    Was = was;
    // A writable array, because mkdtemp puts the name it picked over the X's.
    char folder[] = "/tmp/lexivert-links-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    Folder = folder;
    ASSERT_EQ(chdir(Folder.c_str()), 0);
    ASSERT_EQ(mkdir("sub", 0700), 0);
  }
  void TearDown() override {
    // Leaves the folder before it is removed, as later tests need a working directory that exists.
    ASSERT_EQ(chdir(Was.c_str()), 0);
    std::string rm = "rm -rf '" + Folder + "'";
    ASSERT_EQ(std::system(rm.c_str()), 0);
  }
  std::string Folder, Was;
};

TEST_F(FollowLinksTest, LeadsWhereAnOpenWould) {
  ASSERT_EQ(symlink("there/list.txt", "sub/rel.lnk"), 0);  // relative: from the link's folder
  // Goes through sub/../chain2.lnk, whose absolute target then replaces the whole path.
  ASSERT_EQ(symlink("../chain2.lnk", "sub/chain1.lnk"), 0);
  ASSERT_EQ(symlink("/abs/list.txt", "chain2.lnk"), 0);
  ASSERT_EQ(symlink("missing.txt", "dangling.lnk"), 0);
  struct Case {
    const char* Name;
    const char* LeadsTo;
  } cases[] = {{"sub/rel.lnk", "sub/there/list.txt"},
               {"sub/chain1.lnk", "/abs/list.txt"},
               {"dangling.lnk", "missing.txt"},
               {"plain.txt", "plain.txt"},
               {"sub", "sub"}};
  for (const Case& c : cases) {
    std::string path = c.Name;
    EXPECT_TRUE(FollowLinks(&path)) << c.Name;
    EXPECT_EQ(path, c.LeadsTo) << c.Name;
  }
}

TEST_F(FollowLinksTest, ALoopEndsWithEloop) {
  ASSERT_EQ(symlink("loop2.lnk", "loop1.lnk"), 0);
  ASSERT_EQ(symlink("loop1.lnk", "loop2.lnk"), 0);
  std::string path = "loop1.lnk";
  // Cleared so that an ELOOP left from earlier cannot pass for this call's.
  errno = 0;
  EXPECT_FALSE(FollowLinks(&path));
  EXPECT_EQ(errno, ELOOP);
}
}  // namespace
