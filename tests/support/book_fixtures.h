#pragma once

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace chtets::testing {

// The paragraphs of a text in UTF-8 laid out as the corpus is: a paragraph
// starts on a line indented by spaces and runs on over the lines after it;
// white space squeezed. At most `most` of them (0: all).
std::vector<std::string> Paragraphs(const std::string& utf8, size_t most = 0);

// The text of a corpus book in tests/data/corpus ("07"), UTF-8.
std::string CorpusText(const char* number);

// A FictionBook (UTF-8 text, prolog naming `encoding`, none when empty) by
// "Антон Павлович Чехов", "Каштанка": chapter one titled "Глава первая" /
// "Дурное поведение" with an epigraph ("Тетка & Федор." by "Неизвестный"),
// the first half of paragraphs, the first with the note mark "[1]" at its
// end, a poem titled "Песня" of two stanzas ("Первый стих", "Второй стих" /
// "Третий стих", "Четвёртый стих"), a table of two cells ("Левая", "Правая"),
// an image, and a section of its own "Часть вторая" (level 2) holding one
// paragraph "Вложенный абзац."; chapter two "Глава вторая" with the rest;
// note 1 "Текст примечания."; a binary image.
std::string Fb2Xml(const std::vector<std::string>& paragraphs, const std::string& encoding);

// The whole of paragraphs as a FictionBook, a section every `every`
// paragraphs, titled "Глава N".
std::string Fb2OfText(const std::vector<std::string>& paragraphs, size_t every);

// UTF-8 text in "windows-1251", "koi8-r", "utf-16" (little endian with its
// mark) or "utf-8".
std::string Encoded(const std::string& utf8, const std::string& encoding);

// A zip archive of entries (name, bytes), deflated; the mimetype first and
// stored when there is one. False when it cannot be written.
bool WriteZip(const std::filesystem::path& path,
              const std::vector<std::pair<std::string, std::string>>& entries);

// The parts of an EPUB by "Антон Чехов", "Каштанка", of paragraphs in two
// content documents (chapters "Глава первая" and "Глава вторая", h1), the
// first paragraph with a footnote reference "1" to an aside footnote
// "Текст сноски." at the end of the first document. Version 2 has an NCX,
// version 3 a navigation document (which is also in the spine).
std::vector<std::pair<std::string, std::string>> EpubParts(
    int version, const std::vector<std::string>& paragraphs);

}  // namespace chtets::testing
