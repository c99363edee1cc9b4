#include "resume/pdf_reading_cost.h"

#include <Catalog.h>
#include <Object.h>
#include <PDFDoc.h>
#include <Page.h>
#include <Stream.h>
#include <XRef.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <deque>
#include <limits>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "resume/pdf_content_tally.h"
#include "resume/saturating_count.h"

namespace resume {
namespace {

using Count = std::uint64_t;

// The reader's costs in work units, measured on poppler's own text
// extraction, where a token takes 80 to 120 ns: sixteen bytes of white space
// or comment cost it about what a token does, as do sixteen bytes of inline
// image data skipped, of a font program read or of a CMap parsed; a form
// drawn, about 7 µs of setting up (its resources, its clip, a new lexer), and
// 9 µs more for each font its resources make it load; a shading fill about
// 50 µs, for it cuts the shading into hundreds of pieces even when it looks
// only for text; an appearance it builds itself, 75 µs (the annotation's
// objects, the appearance's stream and resources, a form drawn), and each
// line of it as much as the few tokens that show it.
constexpr Count kBytesPerWork = 16;
constexpr Count kWorkPerForm = 64;
constexpr Count kWorkPerFont = 96;
constexpr Count kWorkPerShadingFill = 512;
constexpr Count kWorkPerBuiltAppearance = 1024;
constexpr Count kWorkPerBuiltLine = 8;

// A shading it paints is parsed again each time, its functions with it, and
// cut into pieces whose colours the functions give: an axial or radial
// shading into a few hundred bands, a function-based one into thousands of
// cells, each a handful of evaluations; a mesh's triangles and patches
// into dozens of pieces each. An evaluation costs what the function's
// program holds in tokens (a sampled or simple function, about one). A
// mesh costs per point, a point of it making about a triangle, and the
// colour of each of its pieces an evaluation.
constexpr Count kEvaluationsPerBandedFill = 64;
constexpr Count kEvaluationsPerCellFill = 4096;
constexpr Count kWorkPerMeshPoint = 512;
constexpr Count kEvaluationsPerMeshPoint = 16;
constexpr int kDeepestFunction = 8;

// The path of an annotation whose appearance the reader builds from its
// points (ink, polygons, lines of points, the quadrilaterals of marked
// text) is read into memory, written out as content and read back: a point
// costs it about three tokens and the numbers' text.
constexpr Count kWorkPerPathPoint = 32;

// A built appearance's lines hold at least this many ems of text each, as no
// character is wider than two ems.
constexpr double kWidestCharacter = 2;

// How far up its parents a form field's inherited entries are looked for.
constexpr int kDeepestField = 32;

// Field flags: text over several lines; text set one character a cell.
constexpr int kMultilineField = 1 << 12;
constexpr int kCombField = 1 << 24;

// The reader draws no form nested deeper than this within a page.
constexpr int kDeepestForm = 100;

// A font whose strings take two bytes a character (a composite font); the
// others take one.
constexpr const char* kCompositeFont = "Type0";

// Where a page's lines past the most it keeps apart are counted together.
constexpr TextLineKey kCrowdOfLines{false, std::numeric_limits<std::int64_t>::min()};

Count work_of(const ContentTally& tally) {
  return saturating_plus(
      saturating_plus(saturating_plus(tally.tokens, tally.bytes / kBytesPerWork), tally.image_bytes / kBytesPerWork),
      saturating_times(tally.shading_fills, kWorkPerShadingFill));
}

// Text a reader lays out when it builds an appearance: its characters and
// the lines it is set in.
struct BuiltText {
  Count characters = 0;
  Count lines = 0;
};

// A text string's characters (two bytes each after a UTF-16 mark), and its
// line breaks as lines.
BuiltText text_of(const Object& string) {
  if (!string.isString()) return {};
  const std::string& bytes = string.getString()->toStr();
  const bool utf16 = bytes.size() >= 2 && bytes[0] == '\xfe' && bytes[1] == '\xff';
  const auto breaks = std::count_if(bytes.begin(), bytes.end(), [](char byte) { return byte == '\n' || byte == '\r'; });
  return {utf16 ? (bytes.size() - 2) / 2 : bytes.size(), static_cast<Count>(breaks)};
}

// The font size a default appearance string ("/Helv 10 Tf 0 g") sets; 0
// when it sets none or asks for the size to be fitted.
double font_size_of(const Object& appearance) {
  if (!appearance.isString()) return 0;
  std::istringstream words(appearance.getString()->toStr());
  std::string before;
  double size = 0;
  for (std::string word; words >> word; before = word) {
    if (word == "Tf") size = std::strtod(before.c_str(), nullptr);
  }
  return size;
}

double width_of(const Object& rectangle) {
  if (!rectangle.isArray() || rectangle.arrayGetLength() != 4) return 0;
  const Object left = rectangle.arrayGet(0);
  const Object right = rectangle.arrayGet(2);
  return left.isNum() && right.isNum() ? std::abs(right.getNum() - left.getNum()) : 0;
}

// The lines of text with the given breaks when it is set across width at
// size: a line more than its breaks, and as many again as the narrowest fit
// of characters would wrap; a line a character when no size is set or no
// character fits.
Count lines_when_wrapped(Count characters, Count breaks, double size, double width) {
  const double fitting = size > 0 ? std::floor(width / (size * kWidestCharacter)) : 0;
  const Count per_line = fitting >= 1 ? static_cast<Count>(std::min(fitting, 1e9)) : 1;
  return saturating_plus(breaks + 1, characters / per_line);
}

// A field's entry, from the field or the nearest of its parents that has it.
Object inherited(const Object& field, const char* key) {
  Object node = field.copy();
  for (int depth = 0; depth <= kDeepestField && node.isDict(); ++depth) {
    Object value = node.dictLookup(key);
    if (!value.isNull()) return value;
    node = node.dictLookup("Parent");
  }
  return Object(objNull);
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
  // form is the document's interactive form dictionary, when it has one.
  ReadingCostCounter(const PdfReadingLimits& limits, const Object& form, XRef* xref)
      : limits_(limits), form_(form), chunk_(64 * 1024), xref_(xref) {}

  // Each is false as soon as a figure passes its limit.
  bool count_page(Page& page, XRef* xref);
  // The objects the document packs in object streams: a reader parses a
  // whole stream to take one object out of it, and again when it comes
  // back to a stream it has let go, so each stream costs up to the square
  // of the objects it holds. Counted from the cross-reference table and the
  // streams' dictionaries, before any is parsed.
  bool count_object_streams(XRef* xref);

  const PdfReadingCost& cost() const { return cost_; }

 private:
  enum class Drawn { PageContent, Form };

  bool draw(const Object& stream, Ref ref, const Resources& outer, Count copies, Drawn drawn, int depth);
  bool draw_named_forms(const ContentTally& tally, const Resources& resources, Count copies, int depth);
  bool draw_appearances(Object annotation, const Resources& page_resources);
  bool build_appearance(const Object& annotation, const std::string& subtype);
  bool load_fonts(const Object& fonts, Count copies);
  std::optional<Count> font_work(const Object& font, Ref ref);
  std::optional<Count> font_files_work(const Object& font);
  std::optional<Count> decoded_size(const Object& stream, Ref ref);
  const ContentTally* tally_of(Stream& stream, Ref ref, Count copies);
  bool add_work(Count work);
  bool add_characters(Count characters);
  bool add_runs(Count runs);
  void add_line_pieces(const std::map<TextLineKey, TextLinePieces>& lines, Count copies);
  bool end_page_lines();
  bool add_decoded(Count bytes);
  bool paint_shadings(const ContentTally& tally, const Resources& resources, Count copies);
  std::optional<Count> shading_work(const Object& shading, Ref ref);
  std::optional<Count> function_work(const Object& function, int depth, Count& per_evaluation);
  Count numbers_in(const Object& array_or_ref, int depth);

  const PdfReadingLimits limits_;
  const Object& form_;
  PdfReadingCost cost_;
  Count page_characters_ = 0;
  Count crowding_before_page_ = 0;
  Count page_runs_ = 0;
  Count run_crowding_before_page_ = 0;
  std::map<TextLineKey, TextLinePieces> page_lines_;
  std::vector<unsigned char> chunk_;
  std::unordered_map<Ref, ContentTally> tallies_;
  std::deque<ContentTally> unnamed_tallies_;  // streams without a reference, which nothing can draw twice
  std::unordered_set<Ref> forms_drawing_;     // the reader draws no form inside itself
  std::unordered_map<Ref, Count> font_works_;
  std::unordered_map<Ref, Count> decoded_sizes_;
  std::unordered_map<Ref, Count> shading_works_;
  std::unordered_map<Ref, Count> numbers_;
  XRef* xref_ = nullptr;
};

bool ReadingCostCounter::add_work(Count work) {
  cost_.content_work = saturating_plus(cost_.content_work, work);
  return cost_.content_work <= limits_.content_work;
}

bool ReadingCostCounter::add_characters(Count characters) {
  page_characters_ = saturating_plus(page_characters_, characters);
  cost_.characters = saturating_plus(cost_.characters, characters);
  cost_.crowding = saturating_plus(crowding_before_page_, saturating_times(page_characters_, page_characters_));
  return cost_.characters <= limits_.characters && cost_.crowding <= limits_.crowding;
}

bool ReadingCostCounter::add_runs(Count runs) {
  page_runs_ = saturating_plus(page_runs_, runs);
  cost_.run_crowding = saturating_plus(run_crowding_before_page_, saturating_times(page_runs_, page_runs_));
  return cost_.run_crowding <= limits_.run_crowding;
}

void ReadingCostCounter::add_line_pieces(const std::map<TextLineKey, TextLinePieces>& lines, Count copies) {
  for (const auto& [key, pieces] : lines) {
    auto line = page_lines_.find(key);
    if (line == page_lines_.end()) {
      line = page_lines_.try_emplace(page_lines_.size() < ContentScanner::kMostLines ? key : kCrowdOfLines).first;
    }
    line->second.pieces = saturating_plus(line->second.pieces, saturating_times(pieces.pieces, copies));
    line->second.largest_size = std::max(line->second.largest_size, pieces.largest_size);
  }
}

// The page's lines, each line's pieces times those of the lines within its
// largest font size of it, itself included.
bool ReadingCostCounter::end_page_lines() {
  std::vector<std::pair<TextLineKey, TextLinePieces>> lines(page_lines_.begin(), page_lines_.end());
  page_lines_.clear();
  std::vector<Count> before(lines.size() + 1, 0);
  for (std::size_t i = 0; i < lines.size(); ++i) before[i + 1] = saturating_plus(before[i], lines[i].second.pieces);
  const auto first_at_or_after = [&](const TextLineKey& key) {
    return static_cast<std::size_t>(
        std::lower_bound(lines.begin(), lines.end(), key,
                         [](const auto& line, const TextLineKey& wanted) { return line.first < wanted; }) -
        lines.begin());
  };
  constexpr std::int64_t kWidestReach = std::int64_t{1} << 50;
  for (const auto& [key, pieces] : lines) {
    const double bands = std::ceil(pieces.largest_size / TextPlacement::kBand);
    const std::int64_t reach =
        bands < static_cast<double>(kWidestReach) ? static_cast<std::int64_t>(bands) : kWidestReach;
    const std::int64_t lowest = key.band < std::numeric_limits<std::int64_t>::min() + reach
                                    ? std::numeric_limits<std::int64_t>::min()
                                    : key.band - reach;
    // Bands lie within a quadrillion of zero (or are the crowd's, at the
    // lowest), so the highest neither overflows.
    const std::size_t from = first_at_or_after({key.vertical, lowest});
    const std::size_t to = first_at_or_after({key.vertical, key.band + reach + 1});
    const Count near = before[to] - before[from];
    cost_.line_crowding = saturating_plus(cost_.line_crowding, saturating_times(pieces.pieces, near));
    if (cost_.line_crowding > limits_.line_crowding) return false;
  }
  return true;
}

bool ReadingCostCounter::add_decoded(Count bytes) {
  cost_.decoded_bytes = saturating_plus(cost_.decoded_bytes, bytes);
  return cost_.decoded_bytes <= limits_.decoded_bytes;
}

// The tally of a stream, read once however often it is drawn; null when
// drawing it copies times would pass the work limit, or reading it the cap
// on decoded bytes, which is then known before the stream has been read to
// its end.
const ContentTally* ReadingCostCounter::tally_of(Stream& stream, Ref ref, Count copies) {
  if (ref != Ref::INVALID()) {
    if (const auto known = tallies_.find(ref); known != tallies_.end()) return &known->second;
  }
  const Count allowed = (limits_.content_work - cost_.content_work) / copies;
  const Count decodable = limits_.decoded_bytes - cost_.decoded_bytes;
  ContentScanner scanner;
  stream.reset();
  for (;;) {
    const int count = stream.doGetChars(static_cast<int>(chunk_.size()), chunk_.data());
    if (count <= 0) break;
    scanner.feed(std::string_view(reinterpret_cast<const char*>(chunk_.data()), static_cast<std::size_t>(count)));
    if (work_of(scanner.tally()) > allowed || scanner.tally().bytes > decodable) {
      stream.close();
      return nullptr;
    }
  }
  stream.close();
  scanner.finish();
  add_decoded(scanner.tally().bytes);
  if (ref == Ref::INVALID()) return &unnamed_tallies_.emplace_back(scanner.tally());
  return &tallies_.emplace(ref, scanner.tally()).first->second;
}

// The decoded size of a stream, read once; nullopt when reading it passes the
// cap on decoded bytes, where the reading stops.
std::optional<Count> ReadingCostCounter::decoded_size(const Object& stream, Ref ref) {
  if (!stream.isStream()) return 0;
  if (ref != Ref::INVALID()) {
    if (const auto known = decoded_sizes_.find(ref); known != decoded_sizes_.end()) return known->second;
  }
  const Count decodable = limits_.decoded_bytes - cost_.decoded_bytes;
  Stream* bytes = stream.getStream();
  Count size = 0;
  bytes->reset();
  for (;;) {
    const int count = bytes->doGetChars(static_cast<int>(chunk_.size()), chunk_.data());
    if (count <= 0) break;
    size += static_cast<Count>(count);
    if (size > decodable) {
      bytes->close();
      return std::nullopt;
    }
  }
  bytes->close();
  add_decoded(size);
  if (ref != Ref::INVALID()) decoded_sizes_.emplace(ref, size);
  return size;
}

// What the files a font's loading reads cost: its CMaps (ToUnicode, an
// embedded encoding), its CID map and the font programs of its descriptor
// and of its descendant font, each by its decoded size.
std::optional<Count> ReadingCostCounter::font_files_work(const Object& font) {
  Count bytes = 0;
  const auto add_file = [&](const Object& dictionary, const char* key) {
    if (!dictionary.isDict()) return true;
    Ref ref;
    Object file = dictionary.getDict()->lookup(key, &ref);
    const std::optional<Count> size = decoded_size(file, ref);
    if (size) bytes = saturating_plus(bytes, *size);
    return size.has_value();
  };
  const auto add_descriptor_files = [&](const Object& dictionary) {
    if (!dictionary.isDict()) return true;
    const Object descriptor = dictionary.dictLookup("FontDescriptor");
    return add_file(descriptor, "FontFile") && add_file(descriptor, "FontFile2") && add_file(descriptor, "FontFile3");
  };
  if (!add_file(font, "ToUnicode") || !add_file(font, "Encoding") || !add_descriptor_files(font)) return std::nullopt;
  const Object descendants = font.dictLookup("DescendantFonts");
  if (descendants.isArray() && descendants.arrayGetLength() > 0) {
    const Object descendant = descendants.arrayGet(0);
    if (!add_descriptor_files(descendant) || !add_file(descendant, "CIDToGIDMap")) return std::nullopt;
  }
  return bytes / kBytesPerWork;
}

// What loading one font costs the reader, worked out once for each font
// object; nullopt when the count stopped.
std::optional<Count> ReadingCostCounter::font_work(const Object& font, Ref ref) {
  if (!font.isDict()) return 0;
  if (ref != Ref::INVALID()) {
    if (const auto known = font_works_.find(ref); known != font_works_.end()) return known->second;
  }
  const std::optional<Count> files = font_files_work(font);
  if (!files) return std::nullopt;
  const Count work = saturating_plus(kWorkPerFont, *files);
  if (ref != Ref::INVALID()) font_works_.emplace(ref, work);
  return work;
}

// The reader loads every font of a resource dictionary's font entry each
// time a page or a form with that dictionary is drawn, used or not.
bool ReadingCostCounter::load_fonts(const Object& fonts, Count copies) {
  if (!fonts.isDict()) return true;
  for (int i = 0; i < fonts.dictGetLength(); ++i) {
    Ref ref = Ref::INVALID();
    if (const Object& entry = fonts.dictGetValNF(i); entry.isRef()) ref = entry.getRef();
    const std::optional<Count> work = font_work(fonts.dictGetVal(i), ref);
    if (!work || !add_work(saturating_times(*work, copies))) return false;
  }
  return true;
}

// What painting a shading once costs beyond the fill itself; nullopt when
// the count stopped while decoding it.
std::optional<Count> ReadingCostCounter::shading_work(const Object& shading, Ref ref) {
  if (ref != Ref::INVALID()) {
    if (const auto known = shading_works_.find(ref); known != shading_works_.end()) return known->second;
  }
  const Object dictionary_holder =
      shading.isStream() ? Object(shading.getStream()->getDictObject()->copy()) : shading.copy();
  if (!dictionary_holder.isDict()) return 0;
  const Object type = dictionary_holder.dictLookup("ShadingType");
  const int shading_type = type.isInt() ? type.getInt() : 0;
  Count per_evaluation = 0;
  const std::optional<Count> parsing = function_work(dictionary_holder.dictLookup("Function"), 0, per_evaluation);
  if (!parsing) return std::nullopt;
  Count work = *parsing;
  if (shading_type == 1) {
    work = saturating_plus(work, saturating_times(std::max<Count>(per_evaluation, 1), kEvaluationsPerCellFill));
  } else if (shading_type == 2 || shading_type == 3) {
    work = saturating_plus(work, saturating_times(std::max<Count>(per_evaluation, 1), kEvaluationsPerBandedFill));
  } else if (shading_type >= 4 && shading_type <= 7) {
    const std::optional<Count> bytes = decoded_size(shading, ref);
    if (!bytes) return std::nullopt;
    const auto number = [&](const char* key) {
      const Object value = dictionary_holder.dictLookup(key);
      return value.isInt() && value.getInt() > 0 ? static_cast<Count>(value.getInt()) : Count{0};
    };
    const Object decode = dictionary_holder.dictLookup("Decode");
    const Count decoded_components =
        decode.isArray() && decode.arrayGetLength() > 4 ? static_cast<Count>(decode.arrayGetLength() - 4) / 2 : 1;
    const Count components = per_evaluation > 0 ? 1 : decoded_components;
    const Count flag_bits = shading_type == 5 ? 0 : number("BitsPerFlag");
    const Count point_bits =
        std::max<Count>(1, saturating_plus(saturating_plus(flag_bits, saturating_times(2, number("BitsPerCoordinate"))),
                                           saturating_times(components, number("BitsPerComponent"))));
    const Count points = saturating_times(*bytes, 8) / point_bits;
    const Count per_point =
        saturating_plus(kWorkPerMeshPoint, saturating_times(per_evaluation, kEvaluationsPerMeshPoint));
    work = saturating_plus(work, saturating_plus(*bytes / kBytesPerWork, saturating_times(points, per_point)));
  }
  if (ref != Ref::INVALID()) shading_works_.emplace(ref, work);
  return work;
}

// What parsing a function (or an array of them) costs, its programs and
// samples by their decoded size; per_evaluation gains what evaluating it
// once costs. nullopt when the count stopped while decoding.
std::optional<Count> ReadingCostCounter::function_work(const Object& function, int depth, Count& per_evaluation) {
  if (depth > kDeepestFunction) return 0;
  if (function.isArray()) {
    Count work = 0;
    for (int i = 0; i < function.arrayGetLength(); ++i) {
      const std::optional<Count> one = function_work(function.arrayGet(i), depth + 1, per_evaluation);
      if (!one) return std::nullopt;
      work = saturating_plus(work, *one);
    }
    return work;
  }
  const Object dictionary_holder =
      function.isStream() ? Object(function.getStream()->getDictObject()->copy()) : function.copy();
  if (!dictionary_holder.isDict()) return 0;
  const Object type = dictionary_holder.dictLookup("FunctionType");
  if (type.isInt() && type.getInt() == 3) {
    per_evaluation = saturating_plus(per_evaluation, 1);
    return function_work(dictionary_holder.dictLookup("Functions"), depth + 1, per_evaluation);
  }
  if (!function.isStream()) {
    per_evaluation = saturating_plus(per_evaluation, 1);
    return 0;
  }
  if (type.isInt() && type.getInt() == 4) {
    // A program's tokens, each run at every evaluation.
    const ContentTally* tally = tally_of(*function.getStream(), Ref::INVALID(), 1);
    if (tally == nullptr) return std::nullopt;
    per_evaluation = saturating_plus(per_evaluation, tally->tokens);
    return work_of(*tally);
  }
  const std::optional<Count> bytes = decoded_size(function, Ref::INVALID());
  if (!bytes) return std::nullopt;
  per_evaluation = saturating_plus(per_evaluation, 1);
  return *bytes / kBytesPerWork;
}

// The shadings a stream paints by name. (Paths filled with a shading
// pattern cost the reader nothing: it paints no pattern when it looks only
// for text.)
bool ReadingCostCounter::paint_shadings(const ContentTally& tally, const Resources& resources, Count copies) {
  for (const auto& [name, count] : tally.shadings_painted) {
    Ref ref;
    Object shading = find_resource(resources, "Shading", name, ref);
    const std::optional<Count> work = shading_work(shading, ref);
    if (!work || !add_work(saturating_times(*work, saturating_times(count, copies)))) return false;
  }
  return true;
}

// How many numbers an array holds, within arrays nested depth deep, each
// array behind a reference read once.
Count ReadingCostCounter::numbers_in(const Object& array_or_ref, int depth) {
  if (depth > 2) return 0;
  if (array_or_ref.isRef()) {
    const Ref ref = array_or_ref.getRef();
    if (const auto known = numbers_.find(ref); known != numbers_.end()) return known->second;
    const Count numbers = numbers_in(array_or_ref.fetch(xref_), depth);
    numbers_.emplace(ref, numbers);
    return numbers;
  }
  if (!array_or_ref.isArray()) return array_or_ref.isNum() ? 1 : 0;
  Count numbers = 0;
  for (int i = 0; i < array_or_ref.arrayGetLength(); ++i) {
    numbers = saturating_plus(numbers, numbers_in(array_or_ref.arrayGetNF(i), depth + 1));
  }
  return numbers;
}

bool ReadingCostCounter::count_object_streams(XRef* xref) {
  std::unordered_map<int, Count> objects;
  for (int number = 0; number < xref->getNumObjects(); ++number) {
    const XRefEntry* entry = xref->getEntry(number, false);
    if (entry != nullptr && entry->type == xrefEntryCompressed && entry->offset <= INT_MAX) {
      ++objects[static_cast<int>(entry->offset)];
    }
  }
  Count crowding = 0;
  for (const auto& [stream_number, entries] : objects) {
    // The stream's dictionary says how many objects the reader will parse
    // in it, whatever the table says.
    const XRefEntry* entry = xref->getEntry(stream_number, false);
    Count declared = 0;
    if (entry != nullptr && entry->type == xrefEntryUncompressed) {
      const Object stream = xref->fetch(stream_number, entry->gen);
      const Object count = stream.isStream() ? stream.streamGetDict()->lookup("N") : Object(objNull);
      if (count.isInt() && count.getInt() > 0) declared = static_cast<Count>(count.getInt());
    }
    const Count held = std::max(entries, declared);
    crowding = saturating_plus(crowding, saturating_times(held, held));
  }
  cost_.object_stream_crowding = crowding;
  return crowding <= limits_.object_stream_crowding;
}

bool ReadingCostCounter::draw(const Object& stream, Ref ref, const Resources& outer, Count copies, Drawn drawn,
                              int depth) {
  if (!stream.isStream()) return true;
  Object own_resources = stream.streamGetDict()->lookup("Resources");
  Resources resources;
  resources.reserve(outer.size() + 1);
  if (drawn == Drawn::Form) {
    if (depth > kDeepestForm || (ref != Ref::INVALID() && forms_drawing_.contains(ref))) return true;
    const Object fonts = own_resources.isDict() ? own_resources.dictLookup("Font") : Object(objNull);
    if (!add_work(saturating_times(kWorkPerForm, copies)) || !load_fonts(fonts, copies)) return false;
    if (own_resources.isDict()) resources.push_back(own_resources.getDict());
  }
  resources.insert(resources.end(), outer.begin(), outer.end());

  const ContentTally* tally = tally_of(*stream.getStream(), ref, copies);
  if (tally == nullptr || !add_work(saturating_times(work_of(*tally), copies)) ||
      !add_runs(saturating_times(tally->text_runs, copies))) {
    return false;
  }
  add_line_pieces(tally->line_pieces, copies);
  if (!paint_shadings(*tally, resources, copies)) return false;
  for (const auto& [font, bytes] : tally->shown_bytes) {
    Ref font_ref;
    Object found = font.empty() ? Object(objNull) : find_resource(resources, "Font", font, font_ref);
    const Count per_character = found.isDict() && found.dictLookup("Subtype").isName(kCompositeFont) ? 2 : 1;
    if (!add_characters(saturating_times((bytes + per_character - 1) / per_character, copies))) return false;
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
    if (!draw(xobject, ref, resources, saturating_times(copies, count), Drawn::Form, depth + 1)) return false;
  }
  for (const auto& [name, count] : tally.states_set) {
    Ref unused;
    Object state = find_resource(resources, "ExtGState", name, unused);
    if (!state.isDict()) continue;
    Object mask = state.dictLookup("SMask");
    if (!mask.isDict()) continue;
    Ref ref;
    Object group = mask.getDict()->lookup("G", &ref);
    if (!draw(group, ref, resources, saturating_times(copies, count), Drawn::Form, depth + 1)) return false;
  }
  return true;
}

// An appearance the reader builds itself, for a form field or a note, and
// draws like a form: its text laid out in lines, the fonts it loads. A field
// draws its value (each line of it when it takes several lines, each
// character when set in cells), a list's options or a button's caption; a
// note draws its contents, wrapped.
bool ReadingCostCounter::build_appearance(const Object& annotation, const std::string& subtype) {
  BuiltText text;
  const double width = width_of(annotation.dictLookup("Rect"));
  if (subtype == "FreeText") {
    const BuiltText contents = text_of(annotation.dictLookup("Contents"));
    const double size = font_size_of(annotation.dictLookup("DA"));
    text = {contents.characters, lines_when_wrapped(contents.characters, contents.lines, size, width)};
    if (!add_work(kWorkPerFont)) return false;
  } else {
    const Object type = inherited(annotation, "FT");
    const Object flags = inherited(annotation, "Ff");
    const int flag_bits = flags.isInt() ? flags.getInt() : 0;
    Object appearance = inherited(annotation, "DA");
    if (appearance.isNull() && form_.isDict()) appearance = form_.dictLookup("DA");
    const BuiltText value = text_of(inherited(annotation, "V"));
    text = {value.characters, value.characters > 0 ? Count{1} : Count{0}};
    if (type.isName("Tx") && (flag_bits & kCombField) != 0) {
      text.lines = value.characters;
    } else if (type.isName("Tx") && (flag_bits & kMultilineField) != 0) {
      text.lines = lines_when_wrapped(value.characters, value.lines, font_size_of(appearance), width);
    } else if (type.isName("Ch")) {
      const Object options = inherited(annotation, "Opt");
      for (int i = 0; options.isArray() && i < options.arrayGetLength(); ++i) {
        Object option = options.arrayGet(i);
        if (option.isArray() && option.arrayGetLength() > 0) option = option.arrayGet(option.arrayGetLength() - 1);
        text.characters = saturating_plus(text.characters, text_of(option).characters);
        ++text.lines;
      }
    } else if (type.isName("Btn")) {
      const Object looks = annotation.dictLookup("MK");
      const BuiltText caption = looks.isDict() ? text_of(looks.dictLookup("CA")) : BuiltText{};
      text = {saturating_plus(text.characters, caption.characters), text.lines + 1};
    }
    // The built appearance takes the form's default resources, every font of them.
    const Object defaults = form_.isDict() ? form_.dictLookup("DR") : Object(objNull);
    if (defaults.isDict() && !load_fonts(defaults.dictLookup("Font"), 1)) return false;
  }
  const Count work =
      saturating_plus(saturating_plus(kWorkPerBuiltAppearance, saturating_times(text.lines, kWorkPerBuiltLine)),
                      text.characters / kBytesPerWork);
  return add_work(work) && add_characters(text.characters) && add_runs(text.lines);
}

// An annotation's normal appearance, drawn like a form over the page: the
// one its state names, or, without a state, every one it has. A field
// without one, or any field when the form asks for appearances, and a note
// without one get an appearance the reader builds.
bool ReadingCostCounter::draw_appearances(Object annotation, const Resources& page_resources) {
  if (!annotation.isDict()) return true;
  if (!add_work(kWorkPerForm)) return false;
  const Object subtype = annotation.dictLookup("Subtype");
  const bool field = subtype.isName("Widget");
  Object appearances = annotation.dictLookup("AP");
  Ref ref;
  Object normal = appearances.isDict() ? appearances.getDict()->lookup("N", &ref) : Object(objNull);
  const bool asked = field && form_.isDict() && form_.dictLookup("NeedAppearances").isBool() &&
                     form_.dictLookup("NeedAppearances").getBool();
  // The reader reads an annotation's points, appearance or none.
  Count numbers = 0;
  if (subtype.isName("Ink")) {
    numbers = numbers_in(annotation.dictLookupNF("InkList").copy(), 0);
  } else if (subtype.isName("Polygon") || subtype.isName("PolyLine")) {
    numbers = numbers_in(annotation.dictLookupNF("Vertices").copy(), 1);
  } else if (subtype.isName("Highlight") || subtype.isName("Underline") || subtype.isName("Squiggly") ||
             subtype.isName("StrikeOut")) {
    numbers = numbers_in(annotation.dictLookupNF("QuadPoints").copy(), 1);
  }
  if (!add_work(saturating_times(numbers / 2, kWorkPerPathPoint))) return false;
  if ((normal.isNull() && (field || subtype.isName("FreeText"))) || asked) {
    if (!build_appearance(annotation, subtype.getName())) return false;
  }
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
  run_crowding_before_page_ = cost_.run_crowding;
  page_runs_ = 0;
  page_lines_.clear();
  Resources resources;
  if (Dict* page_resources = page.getResourceDict()) {
    resources.push_back(page_resources);
    // The page's fonts, loaded once for all its content.
    if (!load_fonts(page_resources->lookup("Font"), 1)) return false;
  }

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
  for (int i = 0; annotations.isArray() && i < annotations.arrayGetLength(); ++i) {
    if (!draw_appearances(annotations.arrayGet(i), resources)) return false;
  }
  return end_page_lines();
}

}  // namespace

Result<PdfReadingCost> measure_pdf_reading_cost(std::string_view pdf_bytes, const PdfReadingLimits& limits) {
  // The document reads the bytes in place; it owns only the stream around them.
  PDFDoc document(new MemStream(pdf_bytes.data(), 0, static_cast<Goffset>(pdf_bytes.size()), Object(objNull)));
  if (!document.isOk()) return error("the document could not be opened");
  ReadingCostCounter counter(limits, *document.getCatalog()->getAcroForm(), document.getXRef());
  if (!counter.count_object_streams(document.getXRef())) return error(kPdfContentTooLarge);
  for (int number = 1; number <= document.getNumPages(); ++number) {
    Page* page = document.getPage(number);
    if (page != nullptr && !counter.count_page(*page, document.getXRef())) return error(kPdfContentTooLarge);
  }
  return counter.cost();
}

}  // namespace resume
