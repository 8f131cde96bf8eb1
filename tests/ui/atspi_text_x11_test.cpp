// What a screen reader hears of the reader's entries: each way it asks an
// entry's text over AT-SPI gives the entry's whole value.

#include <algorithm>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "ui/atspi_fixture.h"

namespace chtets {
namespace {

using namespace atspi_test;

// What a screen reader asks of an entry to say its value, each answer as
// text; the value is the entry's whole text (GetText(0, -1)).
struct EntryAnswers {
  std::string name, value;
  std::vector<std::pair<std::string, std::string>> answers;  // call, its answer
};

EntryAnswers AskEntry(AtspiAccessible* object) {
  EntryAnswers a;
  a.name = Take(atspi_accessible_get_name(object, nullptr));
  AtspiText* text = atspi_accessible_get_text_iface(object);
  if (text == nullptr) return a;
  a.value = Take(atspi_text_get_text(text, 0, -1, nullptr));
  const gint count = atspi_text_get_character_count(text, nullptr);
  a.answers.emplace_back("GetText(0, CharacterCount)",
                         Take(atspi_text_get_text(text, 0, count, nullptr)));
  auto line = [&](gint offset) {
    AtspiTextRange* r =
        atspi_text_get_text_at_offset(text, offset, ATSPI_TEXT_BOUNDARY_LINE_START, nullptr);
    std::string s = r != nullptr && r->content != nullptr ? r->content : "";
    if (r != nullptr) g_boxed_free(ATSPI_TYPE_TEXT_RANGE, r);
    return s;
  };
  a.answers.emplace_back("line at 0", line(0));
  a.answers.emplace_back("line at the caret", line(atspi_text_get_caret_offset(text, nullptr)));
  // A reader that speaks by language walks the attribute runs from the
  // first character on and says the text up to the end of the last run.
  gint offset = 0, covered = 0;
  while (offset < count) {
    gint start = -1, end = -1;
    GHashTable* attributes =
        atspi_text_get_attribute_run(text, offset, FALSE, &start, &end, nullptr);
    if (attributes != nullptr) g_hash_table_unref(attributes);
    covered = end;
    offset = std::max(end, offset + 1);
  }
  a.answers.emplace_back("text of the attribute runs",
                         Take(atspi_text_get_text(text, 0, covered, nullptr)));
  g_object_unref(text);
  return a;
}

// Every entry under object.
void AskEntries(AtspiAccessible* object, std::vector<EntryAnswers>& out, int depth = 0) {
  if (object == nullptr || depth > 30) return;
  if (Take(atspi_accessible_get_role_name(object, nullptr)) == "text")
    out.push_back(AskEntry(object));
  const gint children = atspi_accessible_get_child_count(object, nullptr);
  for (gint i = 0; i < children && i < 500; ++i) {
    AtspiAccessible* child = atspi_accessible_get_child_at_index(object, i, nullptr);
    AskEntries(child, out, depth + 1);
    if (child != nullptr) g_object_unref(child);
  }
}

TEST_F(AtspiX11Test, EveryEntryGivesItsWholeValueToEachWayAScreenReaderAsks) {
  Window window = 0;
  AtspiAccessible* app = nullptr;
  ASSERT_NO_FATAL_FAILURE(StartAndFind(window, app));
  struct Opened {
    const char* title;
    unsigned long key, closing_key;
    std::map<std::string, std::string> known;  // entry name -> its value
  };
  for (const Opened& w :
       {Opened{"Сервис",
               XK_o,
               XK_Escape,
               {{"размер страницы в буквах", "300"}, {"секунд на букву", "0.0328"}}},
        Opened{"Время текста", XK_t, XK_Return, {}},
        Opened{"Открыть", XK_n, XK_Escape, {{"имя файла", "book.txt"}}}}) {
    SCOPED_TRACE(w.title);
    stand_in_.Focus(window);
    stand_in_.Press(w.key);
    ASSERT_FALSE(WindowTree(app, w.title).empty());
    std::vector<EntryAnswers> entries;
    const gint n = atspi_accessible_get_child_count(app, nullptr);
    for (gint i = 0; i < n; ++i) {
      AtspiAccessible* top = atspi_accessible_get_child_at_index(app, i, nullptr);
      if (top == nullptr) continue;
      if (Take(atspi_accessible_get_name(top, nullptr)) == w.title) AskEntries(top, entries);
      g_object_unref(top);
    }
    ASSERT_FALSE(entries.empty());
    std::map<std::string, std::string> values;
    for (const EntryAnswers& e : entries) {
      values[e.name] = e.value;
      EXPECT_FALSE(e.value.empty()) << e.name;
      for (const auto& [call, answer] : e.answers)
        EXPECT_EQ(answer, e.value) << e.name << ", " << call;
    }
    for (const auto& [name, value] : w.known) EXPECT_EQ(values[name], value) << name;
    stand_in_.Press(w.closing_key);
    Pump(std::chrono::milliseconds(300));
  }
  g_object_unref(app);
}

}  // namespace
}  // namespace chtets
