/*
 * Lists voices and lets the listener try them by ear before choosing. A change of the current row
 * runs SayCurrent, which plays a sample; Enter passes the row's text to ChooseVoice, Escape passes
 * nothing, and both then go through Leave. ShowVoices fills the list with its signals blocked and
 * picks the row last, so that filling it says nothing.
 */
#include "ui/voice_menu.h"

#include <algorithm>

#include <QCloseEvent>
#include <QVBoxLayout>

#include "reading/reader.h"
#include "speech/speech_link.h"
#include "ui/dialog_support.h"
#include "ui/keys_until_focused.h"

namespace chtets {

VoiceMenu::VoiceMenu(Reader& r)
    : QWidget(nullptr, Qt::Dialog), r_(r), list_(new QListWidget(this)) {
  setWindowTitle(QString::fromUtf8("Голос"));
  list_->setObjectName("VoiceList");
  list_->setAccessibleName(QString::fromUtf8("голоса"));
  list_->setAccessibleDescription(
      QString::fromUtf8("стрелки: голос, Enter: выбрать, Esc: оставить прежний"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(list_);
  resize(360, 300);
  QObject::connect(list_, &QListWidget::currentRowChanged, this, [this] { SayCurrent(); });
  keys_until_focused_ = new KeysUntilFocused(this);
  keys_ = std::make_unique<DialogKeys>(this, [this](int key) {
    if (key == Qt::Key_Escape) {
      Leave();
      return true;
    }
    if (IsEnterKey(key)) {
      if (QListWidgetItem* item = list_->currentItem())
        r_.st.Speech->ChooseVoice(item->text().toStdString());
      Leave();
      return true;
    }
    return false;
  });
}

// Defined here, where DialogKeys is a complete type, as destroying the unique_ptr needs.
VoiceMenu::~VoiceMenu() = default;

void VoiceMenu::ShowVoices(const std::vector<std::string>& voices, const std::string& in_use) {
  {
    const QSignalBlocker quiet(list_);
    list_->clear();
    for (const std::string& v : voices) list_->addItem(QString::fromStdString(v));
    // With no row current, moving to the voice in use below is a change, even if it is row 0, so
    // the signal fires and the voice is heard.
    list_->setCurrentRow(-1);
  }
  show();
  raise();
  activateWindow();
  list_->setFocus();
  const auto found = std::find(voices.begin(), voices.end(), in_use);
  list_->setCurrentRow(found == voices.end() ? 0 : static_cast<int>(found - voices.begin()));
  // That voice is heard at once; the keys typed ahead wait for the focus.
  keys_until_focused_->Wait({});
}

// Said in the voice itself, so that the listener hears what it sounds like.
void VoiceMenu::SayCurrent() {
  QListWidgetItem* item = list_->currentItem();
  if (item == nullptr) return;
  const std::string name = item->text().toStdString();
  // Only what follows the first slash is spoken: "espeak-ng/ru" is said as "ru", and a name
  // without a slash is said whole.
  const size_t slash = name.find('/');
  r_.st.Speech->SampleVoice(name, slash == std::string::npos ? name : name.substr(slash + 1));
}

void VoiceMenu::Leave() {
  // hide() sends no close event, so closeEvent does not hand the focus back a second time.
  hide();
  ReturnToMainWindow(r_.st);
}

void VoiceMenu::closeEvent(QCloseEvent* event) {
  event->accept();
  ReturnToMainWindow(r_.st);
}

}  // namespace chtets
