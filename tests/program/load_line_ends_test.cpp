// Line ends are looked for many bytes at a time: wherever they fall against those steps,
// and whatever the file's last bytes are, the lines loaded are the lines of the file.
#include "tests/program/panel_fixture.h"
#include "tests/program/shell_helpers.h"
#include "tests/support/loaded_lines.h"

namespace {

struct LineEndForm {
  const char* name;
  const char* end;
};

void PrintTo(const LineEndForm& c, std::ostream* os) {
  *os << c.name;
}

class LineEndsAnywhere : public ProgramTest, public ::testing::WithParamInterface<LineEndForm> {};

// Files of lines of one length, for every length up to past two steps, and files of 1 to
// 140 bytes ending in a lone line end or none: each line end falls once on every byte of a
// step, first and last included. Runs of line ends and a header at a step's edge go with it.
std::vector<std::string> Images(const std::string& end) {
  std::vector<std::string> images;
  for (size_t length = 0; length <= 140; ++length) {
    std::string image;
    for (int i = 0; image.size() < 300; ++i) {
      std::string text = i % 7 == 3 ? "[s" + std::to_string(i) + "]" : "k" + std::to_string(i) + "=";
      text.resize(length, 'v');
      image += text + end;
    }
    images.push_back(image);
  }
  for (size_t size = 1; size <= 140; ++size) {
    images.push_back(std::string(size - 1, 'x') + end.substr(0, 1));
    images.push_back(std::string(size, 'y'));
    images.push_back("[a]" + end + std::string(size, 'z') + end + end + end + "[b]");
  }
  return images;
}

TEST_P(LineEndsAnywhere, GiveTheLinesOfTheFile) {
  const std::string end = GetParam().end;
  std::vector<std::string> images = Images(end);
  std::string path = WriteFile("lines.ini", images[0]);
  Run({path}, [&] {
    for (const std::string& image : images) {
      WriteFile("lines.ini", image);
      SendMessage(PanelWindow, WM_COMMAND, IDM_OPEN, 0);
      ASSERT_EQ(Modal(), 0) << ModalMessage();
      ASSERT_EQ(DocumentLines(), testsupport::SplitAsLoaded(image))
          << image.size() << " bytes: " << image;
    }
  });
}

INSTANTIATE_TEST_SUITE_P(Files, LineEndsAnywhere,
                         ::testing::Values(LineEndForm{"CrLf", "\r\n"}, LineEndForm{"Lf", "\n"},
                                           LineEndForm{"Cr", "\r"}),
                         [](const ::testing::TestParamInfo<LineEndForm>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
