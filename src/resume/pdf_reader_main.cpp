// quorel-pdf-text FILE: the text of a PDF on standard output (see
// resume/pdf_reader.h), each page written as soon as it is read, so that the
// runner's output cap stops a document of endless text early. The application
// starts it under the bounded runner, which caps its time, its output and its
// address space; a document that draws more than a resume could, or an
// allocation that fails by exception, ends it with kPdfReaderTooLarge.
#include <cstdio>
#include <exception>
#include <fstream>
#include <iostream>
#include <iterator>
#include <new>
#include <string>

#include "resume/pdf_layout_text.h"
#include "resume/pdf_reader.h"

namespace {

int exit_code_for(const std::string& failure) {
  if (failure == resume::kPdfEncrypted) return resume::kPdfReaderProtected;
  if (failure == resume::kPdfContentTooLarge) return resume::kPdfReaderTooLarge;
  return resume::kPdfReaderUnreadable;
}

int read_pdf(const char* file) {
  std::ifstream in(file, std::ios::binary);
  if (!in.is_open()) {
    std::cerr << "the document could not be read" << std::endl;
    return resume::kPdfReaderUnreadable;
  }
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  bool written = true;
  Result<void> read = resume::read_pdf_text_by_page(bytes, [&written](std::string_view page) {
    written = written && std::fwrite(page.data(), 1, page.size(), stdout) == page.size() && std::fflush(stdout) == 0;
  });
  if (!read) {
    std::cerr << read.error() << std::endl;
    return exit_code_for(read.error());
  }
  return written ? 0 : resume::kPdfReaderUnreadable;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: " << resume::kPdfReaderName << " FILE" << std::endl;
    return resume::kPdfReaderUnreadable;
  }
  try {
    return read_pdf(argv[1]);
  } catch (const std::bad_alloc&) {
    std::cerr << "the document needs more memory than the reader may use" << std::endl;
    return resume::kPdfReaderTooLarge;
  } catch (const std::exception& failure) {
    std::cerr << failure.what() << std::endl;
    return resume::kPdfReaderUnreadable;
  }
}
