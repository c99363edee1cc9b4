// Extracting a candidate's resume text from the stored file and keeping it on
// the candidate row (resume_text only; the status is left alone). Reads run
// beside other commands, uploads and typed text included.
//
// Only a regular file inside the resumes folder is read, by its canonical
// path: a row pointing anywhere else is treated as having no resume. The
// database lock is held only to read the row and to write the text; reading,
// extracting and any converter run happen without it.
#pragma once

#include <stop_token>
#include <string>
#include <string_view>

#include "common/result.h"
#include "db/db_state.h"
#include "host/app_handle.h"
#include "resume/pdf_text.h"

namespace resume {

// The extension of the path's last component, lower-cased: the text after its
// last ".", empty when there is no dot or the only dot comes first.
std::string resume_extension(std::string_view path);

// The text of a resume file by its extension: txt, text and md as UTF-8
// text, unchanged; pdf and docx by their extractors; every other extension
// refused, .doc with advice. bytes are file's content; a PDF is read from file
// itself, by the reader and converter programs.
Result<std::string> resume_file_text(std::string_view extension, std::string_view bytes, const std::string& file,
                                     const PdfConverters& converters, const std::stop_token& stop = {});

// Extracts and stores the text; result the text. A read that ends after the
// row has moved on stores nothing and replies the same: the text is stored
// only while the row still names the very file read (not another stored at
// its name since) and still holds the text it held when the read began, so
// that neither a newer upload's text nor text the user typed is replaced by an
// older file's. PDFs that need a converter
// use default_pdf_converters(). A PDF's reading takes at most 20 s; the
// command runs on a task, so no window waits for it. When stop fires, a
// reader or converter still running is ended.
Result<std::string> parse_resume_file(host::AppHandle& app, db::DbState& db, const std::string& candidate_id,
                                      const std::stop_token& stop = {});

// As above, with the given converters.
Result<std::string> parse_resume_file_with(host::AppHandle& app, db::DbState& db, const std::string& candidate_id,
                                           const PdfConverters& converters, const std::stop_token& stop = {});

}  // namespace resume
