#pragma once

#include <QByteArray>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "books/book_lines.h"
#include "core/chapters.h"

namespace chtets {

// Where the places a table of contents points to begin: "path#id" and
// "path" (a document's start) to a line of the running text; 0 for a place
// in the notes.
using Anchors = std::map<std::string, int32_t>;

// Adds the XHTML content document at path (in the archive) to out: block
// elements as lines, headings as headings (and as chapters in headings,
// by their level), footnotes and endnotes to the notes, a reference to one
// as "[1]"; head, scripts, styles, images and navigation are passed over.
// Notes where the document and its elements with an id begin. Returns the
// line of the document where it turned out damaged, 0 when it did not.
int32_t ReadXhtml(const QByteArray& xml, const std::string& path, BookLines& out,
                  Anchors& anchors, ChapterList& headings);

// One entry of a table of contents: what it points to is "path#id" or
// "path", as Anchors has it.
struct TocEntry {
  std::string title;
  int level = 1;
  std::string target;
};

// The entries of the table of contents of a navigation document (its nav
// of type "toc", else its first nav), or of an NCX, at path.
std::vector<TocEntry> ReadNavToc(const QByteArray& xml, const std::string& path);
std::vector<TocEntry> ReadNcxToc(const QByteArray& xml, const std::string& path);

}  // namespace chtets
