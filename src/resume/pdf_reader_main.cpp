// quorel-pdf-text FILE: the text of a PDF on standard output (see
// resume/pdf_reader.h). The application starts it under the bounded runner,
// which caps its time, its output and its address space; an allocation that
// fails by exception ends it with kPdfReaderOutOfMemory.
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

int read_pdf(const char* file) {
  std::ifstream in(file, std::ios::binary);
  if (!in.is_open()) {
    std::cerr << "the document could not be read" << std::endl;
    return resume::kPdfReaderUnreadable;
  }
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  Result<std::string> text = resume::pdf_text_in_memory(bytes);
  if (!text) {
    std::cerr << text.error() << std::endl;
    return text.error() == resume::kPdfEncrypted ? resume::kPdfReaderProtected : resume::kPdfReaderUnreadable;
  }
  std::fwrite(text->data(), 1, text->size(), stdout);
  return std::fflush(stdout) == 0 ? 0 : resume::kPdfReaderUnreadable;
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
    return resume::kPdfReaderOutOfMemory;
  } catch (const std::exception& failure) {
    std::cerr << failure.what() << std::endl;
    return resume::kPdfReaderUnreadable;
  }
}
