// Every control of the secondary windows at its place and size (twips, 15
// to a pixel), with its caption and tooltip.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <vector>

#include "fakes/fakes.h"
#include "ui/open_dialog.h"
#include "ui/qt_test_app.h"
#include "ui/settings_dialog.h"
#include "ui/text_time_window.h"

namespace chtets {
namespace {

struct Control {
  const char* name;
  // In twips and relative to the control's parent widget, not always to the window.
  int left, top, width, height;
  const char* caption;  // null: none to check
  // Unlike a null caption, a null tooltip is still checked: the control must then have none.
  const char* tooltip;  // null: none
};

// Widgets keep their caption under different properties, so the type decides which one is read.
// Any other type, such as a line edit, gives an empty string; its table row should therefore have
// a null caption.
QString CaptionOf(const QWidget* w) {
  if (auto* button = qobject_cast<const QAbstractButton*>(w)) return button->text();
  if (auto* label = qobject_cast<const QLabel*>(w)) return label->text();
  if (auto* frame = qobject_cast<const QGroupBox*>(w)) return frame->title();
  return {};
}

// Looks each control up by object name at any depth, so a row does not say which parent it
// expects. A missing control ends this function at once and leaves the later rows unchecked, while
// the calling test goes on.
void ExpectLayout(const QWidget& window, const std::vector<Control>& controls) {
  for (const Control& c : controls) {
    // Adds the control's name to each failure below, which would otherwise show only numbers.
    SCOPED_TRACE(c.name);
    const auto* w = window.findChild<QWidget*>(c.name);
    ASSERT_NE(w, nullptr);
    // Whole-number division drops the remainder: a width of 700 twips is expected as 46 pixels,
    // not 47.
    EXPECT_EQ(w->geometry(), QRect(c.left / 15, c.top / 15, c.width / 15, c.height / 15));
    if (c.caption != nullptr) {
      EXPECT_EQ(CaptionOf(w), QString::fromUtf8(c.caption));
    }
    EXPECT_EQ(w->toolTip(), QString::fromUtf8(c.tooltip ? c.tooltip : ""));
  }
}

TEST(DialogLayoutsTest, TimeOfTheText) {
  testing::TestApp();
  testing::FakeWorld w;
  TextTimeWindow window(w.st);
  EXPECT_EQ(window.windowTitle(), QString::fromUtf8("Время текста"));
  // 239 by 143 pixels.
  EXPECT_EQ(window.size(), QSize(3585 / 15, 2145 / 15));
  // Fails when either of the two buttons is present.
  EXPECT_FALSE(window.windowFlags() &
               (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
  ExpectLayout(window, {{"Label1", 240, 480, 975, 255, "Всего:", nullptr},
                        {"Text1", 1440, 360, 1815, 375, nullptr, nullptr},
                        {"Label2", 240, 960, 1095, 255, "Осталось:", nullptr},
                        {"Text2", 1440, 960, 1815, 375, nullptr, nullptr},
                        {"Text3", 240, 1440, 3015, 375, nullptr, nullptr}});
  // The focus chain links every widget of the window, labels included, so Text2 and Text3 must
  // follow Text1 directly with nothing in between.
  auto* text1 = window.findChild<QWidget*>("Text1");
  EXPECT_EQ(text1->nextInFocusChain(), window.findChild<QWidget*>("Text2"));
  EXPECT_EQ(text1->nextInFocusChain()->nextInFocusChain(), window.findChild<QWidget*>("Text3"));
}

TEST(DialogLayoutsTest, ReadingSettings) {
  testing::TestApp();
  testing::FakeWorld w;
  SettingsDialog dialog(w.st, nullptr);
  // 289 by 254 pixels.
  EXPECT_EQ(dialog.size(), QSize(4335 / 15, 3810 / 15));
  // Rows mix two origins. Text7 at 960, 1800 is measured from the dialog and Label7 at 120, 1680
  // from Frame1, which itself starts at 120, 120. Within the frame Text7 would be at 840, 1680,
  // level with Label7 and in the column of Text1.
  ExpectLayout(
      dialog, {{"Frame1", 120, 120, 4095, 3615, "К-ты времени", nullptr},
               {"Label1", 120, 240, 700, 375, "Буква:", nullptr},
               {"Text1", 840, 240, 855, 375, nullptr, "Секунд на букву"},
               {"Label2", 120, 720, 700, 375, "Цифра:", nullptr},
               {"Text2", 840, 720, 855, 375, nullptr, "Секунд на цифру"},
               {"Label3", 120, 1200, 700, 375, "Знаки:", nullptr},
               {"Text3", 840, 1200, 855, 375, nullptr, "Секунд на знаки препинания"},
               {"Label7", 120, 1680, 700, 375, "Пробел", nullptr},
               {"Text7", 960, 1800, 855, 375, nullptr, "Секунд на пробел"},
               {"Label4", 1800, 240, 940, 375, "Фрагмент:", nullptr},
               {"Text4", 2760, 240, 975, 375, nullptr, "Размер странице (в буквах)"},
               {"Label5", 1800, 720, 940, 375, "Умножить:", nullptr},
               {"Text5", 2760, 720, 975, 375, nullptr, "Коэффициент умножения времени страницы"},
               {"Label6", 1800, 1200, 940, 375, "Сложить:", nullptr},
               {"Text6", 2760, 1200, 975, 375, nullptr, "Коэффициент сложения ко времени страницы"},
               {"Check1", 120, 2160, 1335, 375, "Auto KIV", "Автозапуск KIV при загрузке"},
               {"Check2", 120, 2520, 1455, 375, "Помалкивать", nullptr},
               {"Check3", 120, 2880, 1815, 375, "Как написано",
                "Числа и сокращения читать как написаны"},
               {"Label8", 2520, 2160, 1215, 375, "Цвет текста", nullptr},
               {"Label9", 2520, 2640, 1215, 375, "Цвет фона", nullptr},
               {"Command3", 1920, 1800, 855, 375, "Default", "Значения по умолчанию"},
               {"Command1", 2880, 1800, 975, 375, "ОК", "Сохранить новые установки"}});
  // Text7 and the buttons belong to the dialog itself, the rest to the frame.
  for (const char* name : {"Text7", "Command3", "Command1"}) {
    // Moving one of these into the frame without changing its numbers would shift it by 8 pixels
    // both ways, and the geometry check above would still pass.
    EXPECT_EQ(dialog.findChild<QWidget*>(name)->parentWidget(), &dialog) << name;
  }
  // Text1 is the one control checked for the frame's side.
  EXPECT_EQ(dialog.findChild<QWidget*>("Text1")->parentWidget()->objectName(), "Frame1");
}

TEST(DialogLayoutsTest, Open) {
  testing::TestApp();
  testing::FakeWorld w;
  Reader r{w.st, w.clipboard, nullptr, 0, {}};
  OpenDialog dialog(r);
  EXPECT_EQ(dialog.windowTitle(), QString::fromUtf8("Открыть"));
  // 727 by 467 pixels.
  EXPECT_EQ(dialog.size(), QSize(10905 / 15, 7005 / 15));
  // Frame2 starts at 0, 0, so its children have the same coordinates as they would in the dialog;
  // the parent check at the end tells the two apart. List1 is given in dialog coordinates: its
  // left edge, 6240, would lie outside Frame1, which is 4695 wide.
  ExpectLayout(dialog, {{"Frame2", 0, 0, 6015, 6855, "Новые", nullptr},
                        {"File1", 120, 240, 5775, 5940, nullptr, nullptr},
                        {"Text1", 120, 6360, 4335, 405, nullptr, nullptr},
                        {"Command2", 4560, 6360, 1335, 375, "Save ClipBoard",
                         "Записать это файл с текстом из КлипБорда"},
                        {"File2", 4680, 360, 1095, 870, nullptr, nullptr},
                        {"Dir1", 6120, 120, 3495, 2340, nullptr, nullptr},
                        {"Frame1", 6120, 2520, 4695, 4335, "Прошлые", nullptr},
                        {"List1", 6240, 2760, 4455, 3960, nullptr,
                         "Выбрать из ранее открывавшихся (DEL -убрать из списка)"},
                        {"Command1", 9720, 120, 1095, 495, "Open", "Открыть файл"},
                        {"Command3", 9720, 1080, 1095, 375, "ReName", "Переименовать файл"},
                        {"Command4", 9720, 1560, 1095, 375, "Delete", nullptr},
                        {"Drive1", 9720, 2160, 1095, 315, nullptr, nullptr},
                        {"Line2", 9720, 720, 1080, 30, nullptr, nullptr},
                        {"Line1", 9720, 2040, 1080, 30, nullptr, nullptr}});
  // The dialog is never shown, so isVisible would be false for every control. isHidden is true
  // only for a child that was hidden explicitly, which File2 must be, as it overlaps File1.
  EXPECT_TRUE(dialog.findChild<QWidget*>("File2")->isHidden());
  EXPECT_TRUE(dialog.findChild<QAbstractButton*>("Command1")->font().bold());
  for (const char* name : {"File1", "Text1"}) {
    EXPECT_EQ(dialog.findChild<QWidget*>(name)->parentWidget()->objectName(), "Frame2") << name;
  }
}

}  // namespace
}  // namespace chtets
