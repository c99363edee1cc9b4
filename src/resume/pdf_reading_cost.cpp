#include "resume/pdf_reading_cost.h"

#include <Object.h>
#include <PDFDoc.h>
#include <Page.h>
#include <Stream.h>

#include <deque>
#include <limits>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "resume/pdf_content_tally.h"

namespace resume {
namespace {

using Count = std::uint64_t;

constexpr Count kMost = std::numeric_limits<Count>::max();

Count plus(Count a, Count b) { return a > kMost - b ? kMost : a + b; }
Count times(Count a, Count b) { return b != 0 && a > kMost / b ? kMost : a * b; }

// The reader's costs in work units, measured on poppler's own text
// extraction, where a token takes 80 to 120 ns: sixteen bytes of white space
// or comment cost it about what a token does; a form drawn, about 7 µs of
// setting up (its resources, its clip, a new lexer), and 9 µs more for each
// font its resources make it load; a shading fill about 50 µs, for it cuts
// the shading into hundreds of pieces even when it looks only for text.
constexpr Count kBytesPerWork = 16;
constexpr Count kWorkPerForm = 64;
constexpr Count kWorkPerFormFont = 96;
constexpr Count kWorkPerShadingFill = 512;

// The reader draws no form nested deeper than this within a page.
constexpr int kDeepestForm = 100;

// A font whose strings take two bytes a character (a composite font); the
// others take one.
constexpr const char* kCompositeFont = "Type0";

Count work_of(const ContentTally& tally) {
  return plus(plus(tally.tokens, tally.bytes / kBytesPerWork), times(tally.shading_fills, kWorkPerShadingFill));
}

// Resource dictionaries from the innermost out: the order in which the
// reader looks a name up. The objects that own them outlive the walk below.
using Resources = std::vector<Dict*>;

// The resource of a category ("XObject", "ExtGState", "Font") under name in
// the first dictionary that has it, with its reference when it is one.
Object find_resource(const Resources& resources, const char* category, const std::string& name, Ref& ref) {
  for (Dict* dictionary : resources) {
    Object entries = dictionary->lookup(category);
    if (!entries.isDict()) continue;
    Object found = entries.getDict()->lookup(name.c_str(), &ref);
    if (!found.isNull()) return found;
  }
  ref = Ref::INVALID();
  return Object(objNull);
}

class ReadingCostCounter {
 public:
  explicit ReadingCostCounter(const PdfReadingLimits& limits) : limits_(limits), chunk_(64 * 1024) {}

  // Each is false as soon as a figure passes its limit.
  bool count_page(Page& page, XRef* xref);

  const PdfReadingCost& cost() const { return cost_; }

 private:
  enum class Drawn { PageContent, Form };

  bool draw(const Object& stream, Ref ref, const Resources& outer, Count copies, Drawn drawn, int depth);
  bool draw_named_forms(const ContentTally& tally, const Resources& resources, Count copies, int depth);
  bool draw_appearances(Object annotation, const Resources& page_resources);
  const ContentTally* tally_of(Stream& stream, Ref ref, Count copies);
  bool add_work(Count work);
  bool add_characters(Count characters);

  const PdfReadingLimits limits_;
  PdfReadingCost cost_;
  Count page_characters_ = 0;
  Count crowding_before_page_ = 0;
  std::vector<unsigned char> chunk_;
  std::unordered_map<Ref, ContentTally> tallies_;
  std::deque<ContentTally> unnamed_tallies_;  // streams without a reference, which nothing can draw twice
  std::unordered_set<Ref> forms_drawing_;     // the reader draws no form inside itself
};

bool ReadingCostCounter::add_work(Count work) {
  cost_.content_work = plus(cost_.content_work, work);
  return cost_.content_work <= limits_.content_work;
}

bool ReadingCostCounter::add_characters(Count characters) {
  page_characters_ = plus(page_characters_, characters);
  cost_.characters = plus(cost_.characters, characters);
  cost_.crowding = plus(crowding_before_page_, times(page_characters_, page_characters_));
  return cost_.characters <= limits_.characters && cost_.crowding <= limits_.crowding;
}

// The tally of a stream, read once however often it is drawn; null when
// drawing it copies times would pass the work limit, which is then known
// before the stream has been read to its end.
const ContentTally* ReadingCostCounter::tally_of(Stream& stream, Ref ref, Count copies) {
  if (ref != Ref::INVALID()) {
    if (const auto known = tallies_.find(ref); known != tallies_.end()) return &known->second;
  }
  const Count allowed = (limits_.content_work - cost_.content_work) / copies;
  ContentScanner scanner;
  stream.reset();
  for (;;) {
    const int count = stream.doGetChars(static_cast<int>(chunk_.size()), chunk_.data());
    if (count <= 0) break;
    scanner.feed(std::string_view(reinterpret_cast<const char*>(chunk_.data()), static_cast<std::size_t>(count)));
    if (work_of(scanner.tally()) > allowed) {
      stream.close();
      return nullptr;
    }
  }
  stream.close();
  scanner.finish();
  if (ref == Ref::INVALID()) return &unnamed_tallies_.emplace_back(scanner.tally());
  return &tallies_.emplace(ref, scanner.tally()).first->second;
}

bool ReadingCostCounter::draw(const Object& stream, Ref ref, const Resources& outer, Count copies, Drawn drawn,
                              int depth) {
  if (!stream.isStream()) return true;
  Object own_resources = stream.streamGetDict()->lookup("Resources");
  Resources resources;
  Count setup = 0;
  if (drawn == Drawn::Form) {
    if (depth > kDeepestForm || (ref != Ref::INVALID() && forms_drawing_.contains(ref))) return true;
    setup = kWorkPerForm;
    if (own_resources.isDict()) {
      resources.push_back(own_resources.getDict());
      Object fonts = own_resources.dictLookup("Font");
      if (fonts.isDict()) setup = plus(setup, times(kWorkPerFormFont, static_cast<Count>(fonts.dictGetLength())));
    }
  }
  resources.insert(resources.end(), outer.begin(), outer.end());

  const ContentTally* tally = tally_of(*stream.getStream(), ref, copies);
  if (tally == nullptr || !add_work(times(plus(work_of(*tally), setup), copies))) return false;
  for (const auto& [font, bytes] : tally->shown_bytes) {
    Ref font_ref;
    Object found = font.empty() ? Object(objNull) : find_resource(resources, "Font", font, font_ref);
    const Count per_character = found.isDict() && found.dictLookup("Subtype").isName(kCompositeFont) ? 2 : 1;
    if (!add_characters(times((bytes + per_character - 1) / per_character, copies))) return false;
  }

  if (drawn == Drawn::Form && ref != Ref::INVALID()) forms_drawing_.insert(ref);
  const bool within = draw_named_forms(*tally, resources, copies, depth);
  if (drawn == Drawn::Form && ref != Ref::INVALID()) forms_drawing_.erase(ref);
  return within;
}

// The forms a stream draws by name: form XObjects, and the soft masks of the
// graphics states it sets, which the reader draws each time one is set.
bool ReadingCostCounter::draw_named_forms(const ContentTally& tally, const Resources& resources, Count copies,
                                          int depth) {
  for (const auto& [name, count] : tally.xobjects_drawn) {
    Ref ref;
    Object xobject = find_resource(resources, "XObject", name, ref);
    if (!xobject.isStream() || !xobject.streamGetDict()->lookup("Subtype").isName("Form")) continue;
    if (!draw(xobject, ref, resources, times(copies, count), Drawn::Form, depth + 1)) return false;
  }
  for (const auto& [name, count] : tally.states_set) {
    Ref unused;
    Object state = find_resource(resources, "ExtGState", name, unused);
    if (!state.isDict()) continue;
    Object mask = state.dictLookup("SMask");
    if (!mask.isDict()) continue;
    Ref ref;
    Object group = mask.getDict()->lookup("G", &ref);
    if (!draw(group, ref, resources, times(copies, count), Drawn::Form, depth + 1)) return false;
  }
  return true;
}

// An annotation's normal appearance, drawn like a form over the page: the
// one its state names, or, without a state, every one it has.
bool ReadingCostCounter::draw_appearances(Object annotation, const Resources& page_resources) {
  if (!annotation.isDict()) return true;
  if (!add_work(kWorkPerForm)) return false;
  Object appearances = annotation.dictLookup("AP");
  if (!appearances.isDict()) return true;
  Ref ref;
  Object normal = appearances.getDict()->lookup("N", &ref);
  if (normal.isStream()) return draw(normal, ref, page_resources, 1, Drawn::Form, 1);
  if (!normal.isDict()) return true;
  Object state = annotation.dictLookup("AS");
  for (int i = 0; i < normal.dictGetLength(); ++i) {
    if (state.isName() && std::string_view(normal.dictGetKey(i)) != state.getName()) continue;
    Ref state_ref = Ref::INVALID();
    if (const Object& entry = normal.dictGetValNF(i); entry.isRef()) state_ref = entry.getRef();
    if (!draw(normal.dictGetVal(i), state_ref, page_resources, 1, Drawn::Form, 1)) return false;
  }
  return true;
}

bool ReadingCostCounter::count_page(Page& page, XRef* xref) {
  crowding_before_page_ = cost_.crowding;
  page_characters_ = 0;
  Resources resources;
  if (Dict* page_resources = page.getResourceDict()) resources.push_back(page_resources);

  // A page's content is one stream or an array of them, drawn one after another.
  Object contents = page.getContents();
  if (contents.isStream()) {
    if (!draw(contents, Ref::INVALID(), resources, 1, Drawn::PageContent, 0)) return false;
  } else if (contents.isArray()) {
    for (int i = 0; i < contents.arrayGetLength(); ++i) {
      Ref ref = Ref::INVALID();
      if (const Object& part = contents.arrayGetNF(i); part.isRef()) ref = part.getRef();
      if (!draw(contents.arrayGet(i), ref, resources, 1, Drawn::PageContent, 0)) return false;
    }
  }

  Object annotations = page.getAnnotsObject(xref);
  if (!annotations.isArray()) return true;
  for (int i = 0; i < annotations.arrayGetLength(); ++i) {
    if (!draw_appearances(annotations.arrayGet(i), resources)) return false;
  }
  return true;
}

}  // namespace

Result<PdfReadingCost> measure_pdf_reading_cost(std::string_view pdf_bytes, const PdfReadingLimits& limits) {
  // The document reads the bytes in place; it owns only the stream around them.
  PDFDoc document(new MemStream(pdf_bytes.data(), 0, static_cast<Goffset>(pdf_bytes.size()), Object(objNull)));
  if (!document.isOk()) return error("the document could not be opened");
  ReadingCostCounter counter(limits);
  for (int number = 1; number <= document.getNumPages(); ++number) {
    Page* page = document.getPage(number);
    if (page != nullptr && !counter.count_page(*page, document.getXRef())) return error(kPdfContentTooLarge);
  }
  return counter.cost();
}

}  // namespace resume
