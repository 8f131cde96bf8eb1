#pragma once

#include "books/book_reader.h"
#include "books/zip_archive.h"

namespace chtets {

// True when the archive is an EPUB: its "mimetype" says
// "application/epub+zip", or it has META-INF/container.xml.
bool IsEpub(const ZipArchive& zip);

// Reads the EPUB in zip into book: the content documents of its package's
// spine in order, author and title from its metadata, the chapters from its
// navigation document or NCX (from its headings when it has neither), the
// footnotes and endnotes at the end. A part the spine names that is missing
// or damaged is passed over and told as the book's problem.
void ReadEpub(const ZipArchive& zip, BookText& book);

}  // namespace chtets
