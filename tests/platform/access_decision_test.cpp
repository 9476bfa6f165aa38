// Whether the program loads its accessibility module: decided from the environment and the
// session bus, without loading a library.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "access/access.h"

namespace {

using a11y::Verdict;

struct Case {
  const char* what;
  // Four strings in the order the rows below use them: the program's own switch, NO_AT_BRIDGE, the
  // toolkit module list, the session bus address.
  a11y::Signs signs;
  Verdict verdict;
};

TEST(AccessDecision, FromTheEnvironment) {
  // The rows also fix the precedence: {"1", "1", "", ""} is On, so the own switch outranks
  // NO_AT_BRIDGE, which in turn outranks a named bridge module.
  const Case cases[] = {
      {"nothing said, no session bus: the display is asked", {"", "", "", ""}, Verdict::AskDesktop},
      {"a session bus: it is asked", {"", "", "", "unix:path=/run/user/1000/bus"}, Verdict::AskBus},
      {"no session bus, as the program marks it", {"", "", "", "disabled:"}, Verdict::AskDesktop},
      {"the bridge named among the toolkit modules", {"", "", "gail:atk-bridge", ""}, Verdict::On},
      {"the bridge refused", {"", "1", "atk-bridge", "unix:path=/x"}, Verdict::Off},
      {"NO_AT_BRIDGE=0 refuses nothing", {"", "0", "", "unix:path=/x"}, Verdict::AskBus},
      {"our own switch on", {"1", "1", "", ""}, Verdict::On},
      {"our own switch off", {"0", "", "atk-bridge", "unix:path=/x"}, Verdict::Off},
  };
  for (const Case& c : cases) EXPECT_EQ(a11y::Decide(c.signs), c.verdict) << c.what;
}

TEST(AccessDecision, ABusThatIsNotThereSaysNo) {
  EXPECT_FALSE(a11y::BusSaysEnabled("unix:path=/nonexistent/bus"));
  EXPECT_FALSE(a11y::BusSaysEnabled("tcp:host=localhost,port=1"));
  EXPECT_FALSE(a11y::BusSaysEnabled(""));
}

// A socket that takes the connection and then says nothing: the question gives up.
TEST(AccessDecision, ABusThatNeverAnswersSaysNo) {
  // A writable array, because mkdtemp replaces the X's in place.
  char dir[] = "/tmp/wrenfold-bus-XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  const std::string path = std::string(dir) + "/bus";
  const int server = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un sa{};
  sa.sun_family = AF_UNIX;
  // copy adds no terminator; the zeroed struct and the byte held back supply it.
  path.copy(sa.sun_path, sizeof sa.sun_path - 1);
  ASSERT_EQ(bind(server, reinterpret_cast<sockaddr*>(&sa), sizeof sa), 0);
  // Nothing calls accept: the kernel completes the connection from the backlog, so the client
  // connects but gets no reply.
  ASSERT_EQ(listen(server, 1), 0);
  EXPECT_FALSE(a11y::BusSaysEnabled("unix:path=" + path));
  close(server);
  // Closing the socket leaves its file behind, and rmdir needs an empty directory.
  unlink(path.c_str());
  rmdir(dir);
}

}  // namespace
