// The real reader beside a screen reader's view of it: the AT-SPI tree each
// window shows under Xvfb and the caret-moved events reading sends.

#include "ui/atspi_fixture.h"

namespace chtets {
namespace {

using namespace atspi_test;

int caret_moves = 0;
void CountCaretMove(AtspiEvent* event, void*) {
  ++caret_moves;
  g_boxed_free(ATSPI_TYPE_EVENT, event);
}

TEST_F(AtspiX11Test, EveryWindowIsAFrameOrDialogAndEveryControlHasAName) {
  Window window = 0;
  AtspiAccessible* app = nullptr;
  ASSERT_NO_FATAL_FAILURE(StartAndFind(window, app));

  struct Opened {
    const char* title;  // UTF-8
    const char* role;
    unsigned long key;  // what opens it from the main window; 0 for the main window
    unsigned long closing_key;
  };
  for (const Opened& w :
       {Opened{"Чтец", "frame", 0, 0}, Opened{"Открыть", "dialog", XK_n, XK_Escape},
        Opened{"Сервис", "dialog", XK_o, XK_Escape},
        Opened{"Время текста", "frame", XK_t, XK_Return}}) {
    SCOPED_TRACE(w.title);
    if (w.key != 0) {
      stand_in_.Focus(window);
      stand_in_.Press(w.key);
    }
    const std::vector<Node> nodes = WindowTree(app, w.title);
    ASSERT_FALSE(nodes.empty()) << "no window " << w.title;
    EXPECT_EQ(nodes[0].role, w.role);
    EXPECT_EQ(Unnamed(nodes), "");
    if (w.closing_key != 0) {
      stand_in_.Press(w.closing_key);
      Pump(std::chrono::milliseconds(300));
    }
  }
  g_object_unref(app);
}

TEST_F(AtspiX11Test, ReadingAPageSendsNoCaretMovesAScreenReaderWouldSpeak) {
  Window window = 0;
  AtspiAccessible* app = nullptr;
  ASSERT_NO_FATAL_FAILURE(StartAndFind(window, app));
  AtspiEventListener* listener = atspi_event_listener_new(CountCaretMove, nullptr, nullptr);
  ASSERT_TRUE(atspi_event_listener_register(listener, "object:text-caret-moved", nullptr));
  Pump(std::chrono::milliseconds(300));

  stand_in_.Focus(window);
  caret_moves = 0;
  stand_in_.Press(XK_Return);
  // The first page and the turn to the second, in full.
  ASSERT_TRUE(stand_in_.PumpUntil([&] {
    Pump(std::chrono::milliseconds(20));
    return stand_in_.heard.size() >= 2;
  })) << ReaderLog();
  const int per_page = caret_moves;
  stand_in_.Press(XK_Return);
  Pump(std::chrono::milliseconds(300));
  std::printf("caret-moved events while reading one page: %d\n", per_page);
  // The page turn and the start may move the caret; the words being read may not.
  EXPECT_LE(per_page, 6);

  atspi_event_listener_deregister(listener, "object:text-caret-moved", nullptr);
  g_object_unref(listener);
  g_object_unref(app);
}

TEST_F(AtspiX11Test, WithoutAnAccessibilityBusTheReaderStillReads) {
  ASSERT_TRUE(StartReader("unix:path=" + (runtime_ / "no-such-bus").string()));
  const Window window = stand_in_.FindWindow("chtets");
  ASSERT_NE(window, 0u) << ReaderLog();
  stand_in_.Focus(window);
  stand_in_.Press(XK_Return);
  ASSERT_TRUE(stand_in_.PumpUntil([&] { return !stand_in_.heard.empty(); })) << ReaderLog();
  stand_in_.RequestClose(window);
  EXPECT_EQ(reader_.WaitForExit(), std::optional<int>(0)) << ReaderLog();
}

}  // namespace
}  // namespace chtets
