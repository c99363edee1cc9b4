// A DOCX resume's text: an archive whose word/document.xml holds 5 MB of XML
// (paragraphs of formatted runs, as a word processor writes them), read from
// memory and reduced to lines; the aim is under 100 ms. Beside it, how long
// the refusal of a bomb takes: a document.xml that inflates past the 64 MiB
// bound, by deflate and by bzip2, and a deflated one that declares a small size.
#include <benchmark/benchmark.h>

#include <string>

#include "resume/docx_text.h"
#include "resume/zip_writer.h"

namespace {

using testing_support::ZipEntry;
using testing_support::ZipMethod;

constexpr std::size_t kDocumentXmlBytes = 5'000'000;

std::string document_xml(std::size_t size) {
  std::string xml =
      R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
      "\r\n"
      R"(<w:document xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main"><w:body>)";
  for (int paragraph = 0; xml.size() < size; ++paragraph) {
    xml += R"(<w:p w:rsidR="00A1B2C3"><w:pPr><w:pStyle w:val="ListBullet"/></w:pPr>)";
    xml += R"(<w:r><w:rPr><w:b/></w:rPr><w:t>Role )" + std::to_string(paragraph) + R"(:</w:t></w:r>)";
    xml += R"(<w:r><w:t xml:space="preserve"> Led the test strategy &amp; release checks for </w:t></w:r>)";
    xml += R"(<w:r><w:rPr><w:i/></w:rPr><w:t>Northwind&#160;Payments</w:t></w:r></w:p>)";
  }
  xml += "</w:body></w:document>";
  return xml;
}

void BM_DocxText5MBDocument(benchmark::State& state) {
  const std::string xml = document_xml(kDocumentXmlBytes);
  const std::string archive = testing_support::zip_archive(
      {{"[Content_Types].xml", "<Types/>"}, {"word/document.xml", xml, ZipMethod::Deflate}});
  std::size_t text_bytes = 0;
  for (auto _ : state) {
    const Result<std::string> text = resume::docx_resume_text(archive);
    if (!text) {
      state.SkipWithError(text.error().c_str());
      return;
    }
    text_bytes = text->size();
  }
  state.counters["xml_MB"] = static_cast<double>(xml.size()) / 1e6;
  state.counters["archive_KB"] = static_cast<double>(archive.size()) / 1e3;
  state.counters["text_MB"] = static_cast<double>(text_bytes) / 1e6;
}
BENCHMARK(BM_DocxText5MBDocument)->Unit(benchmark::kMillisecond);

void refusal(benchmark::State& state, const ZipEntry& bomb) {
  const std::string archive = testing_support::zip_archive({bomb});
  for (auto _ : state) {
    const Result<std::string> text = resume::docx_resume_text(archive);
    if (text) {
      state.SkipWithError("the bomb was read");
      return;
    }
  }
  state.counters["archive_KB"] = static_cast<double>(archive.size()) / 1e3;
}

const std::string& past_the_bound() {
  static const std::string document(resume::kMaxDocumentBytes + 1, 'a');
  return document;
}

void BM_DocxDeflateBombRefused(benchmark::State& state) {
  refusal(state, {"word/document.xml", past_the_bound(), ZipMethod::Deflate});
}
void BM_DocxBzip2BombRefused(benchmark::State& state) {
  refusal(state, {"word/document.xml", past_the_bound(), ZipMethod::Bzip2});
}
void BM_DocxLyingSizeBombRefused(benchmark::State& state) {
  refusal(state, {"word/document.xml", past_the_bound(), ZipMethod::Deflate, 1000});
}
BENCHMARK(BM_DocxDeflateBombRefused)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DocxBzip2BombRefused)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DocxLyingSizeBombRefused)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
