/*
 * Reads a fixed set of JSON files from a poetry package and feeds them to a CorpusBuilder as three
 * categories, 經部, 子部 and 集部, each holding works, volumes and pieces. ReadDefaultSource finds the
 * package's data folder and hands it to a DefaultSource. DefaultSource::Read sizes the progress
 * bar from the total bytes of the JSON files, then adds Classics, Philosophers and Collections in
 * that order, which is also the order they take in the catalogue. Each Load adds the file's size
 * to a running byte count for progress. Work sets the period that is copied into every following
 * piece, and Volume clears the last author so that a poet's biography is given again in each new
 * volume.
 */
#include "tools/build/defaultsource.h"

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "tools/build/jsonfile.h"
#include "tools/build/textnormalize.h"

namespace codexa::build {

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using Biographies = std::map<std::string, std::string>;

// Pieces per volume where the package has no volumes of its own.
constexpr size_t kPiecesPerVolume = 1000;

// Strings become note paragraphs unless empty, and arrays are walked recursively. Anything else,
// including the null that `value(key, json())` gives for a missing key, adds nothing.
void AppendNotes(const json& value, std::vector<Paragraph>& out) {
  if (value.is_string()) {
    if (!value.get_ref<const std::string&>().empty()) out.push_back(NoteParagraph(value.get<std::string>()));
  } else if (value.is_array()) {
    for (const json& item : value) AppendNotes(item, out);
  }
}

// Lines of text; a line may be a nested {subchapter, paragraphs} block.
void AppendLines(const json& value, std::vector<Paragraph>& out) {
  // A string becomes one paragraph, with its inline notes split out. An object adds its subchapter
  // as a main-text heading, then its own paragraphs recursively. Other types are ignored.
  if (value.is_string()) {
    out.push_back({SplitInlineNotes(value.get<std::string>())});
  } else if (value.is_array()) {
    for (const json& item : value) AppendLines(item, out);
  } else if (value.is_object()) {
    const std::string heading = StringAt(value, "subchapter");
    if (!heading.empty()) out.push_back(MainParagraph(heading));
    if (value.contains("paragraphs")) AppendLines(value["paragraphs"], out);
  }
}

// The value of the first key, in the given order, that yields a non-empty string; empty when none
// does.
std::string FirstString(const json& record, std::initializer_list<std::string_view> keys) {
  for (std::string_view key : keys) {
    std::string value = StringAt(record, key);
    if (!value.empty()) return value;
  }
  return {};
}

// The number in a file name such as "poet.tang.12000.json"; names with
// something after the number ("ci.song.2019y.json") sort after all others.
std::pair<bool, long> FileOrder(const fs::path& file) {
  // "poet.tang.12000" gives part "12000" and {false, 12000}. "ci.song.2019y" stops after 4 of 5
  // characters and gives {true, 2019}. A part with no number makes stol throw and gives {true, 0}.
  // Since false sorts before true, fully numbered files come first in numeric order, so 2000
  // precedes 12000.
  const std::string stem = file.stem().string();
  const size_t dot = stem.rfind('.');
  const std::string part = stem.substr(dot + 1);
  size_t used = 0;
  long number = 0;
  try {
    number = std::stol(part, &used);
  } catch (const std::exception&) {
    return {true, 0};
  }
  return {used != part.size(), number};
}

class DefaultSource {
 public:
  // The builder and progress are held by reference and have to outlive Read.
  DefaultSource(fs::path dist, CorpusBuilder& builder, Progress& progress)
      : m_strDist(std::move(dist)), m_builder(builder), m_progress(progress) {}

  void Read() {
    // The total is the byte size of every JSON file below the listed folders; Load moves the bar
    // as each file is read.
    m_progress.Start("pages", TotalBytes());
    Classics();
    Philosophers();
    Collections();
    m_progress.Finish();
  }

 private:
  uint64_t TotalBytes() const {
    uint64_t total = 0;
    std::error_code ec;
    for (const char* folder : {"caocaoshiji", "chuci", "lunyu", "mengxue", "nalanxingde", "quantangshi", "shijing",
                               "shuimotangshi", "sishuwujing", "songci", "wudaishici", "youmengying", "yuanqu",
                               "yudingquantangshi"}) {
      // The error_code overloads let a missing folder add nothing instead of throwing.
      for (const auto& entry : fs::recursive_directory_iterator(m_strDist / folder, ec)) {
        if (entry.is_regular_file(ec) && entry.path().extension() == ".json") total += entry.file_size(ec);
      }
    }
    return total;
  }

  json Load(const fs::path& relative) {
    const fs::path file = m_strDist / relative;
    json value = ReadJsonFile(file);
    std::error_code ec;
    // The size is counted after the parse, so the bar moves only for files already read.
    m_nRead += fs::file_size(file, ec);
    m_progress.Update(m_nRead);
    return value;
  }

  // Returns paths relative to the data folder, which Load joins back. Only top-level names with
  // the prefix and a .json extension count, and finding none is a BuildError.
  std::vector<fs::path> Files(const fs::path& folder, std::string_view prefix) const {
    std::vector<fs::path> files;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(m_strDist / folder, ec)) {
      const std::string name = entry.path().filename().string();
      if (name.rfind(prefix, 0) == 0 && entry.path().extension() == ".json") files.push_back(folder / name);
    }
    if (files.empty()) throw BuildError("source: no " + std::string(prefix) + "*.json in " + (m_strDist / folder).string());
    std::sort(files.begin(), files.end(),
              [](const fs::path& a, const fs::path& b) {
                // Ties in FileOrder, such as several files with no number, fall back to file name
                // order.
                return std::pair(FileOrder(a), a.filename()) < std::pair(FileOrder(b), b.filename());
              });
    return files;
  }

  // A work, and the period its pieces are of (empty for an anthology of
  // many), which the piece table records.
  void Work(const std::string& name, std::string period) {
    m_builder.StartWork(name);
    m_strPeriod = std::move(period);
  }

  void Volume(const std::string& name) {
    m_builder.StartVolume(name);
    // With the last author cleared, the first piece of each volume again carries its author's
    // biography.
    m_strLastAuthor.clear();
  }

  // The anthologies name a poet with the period before the name,
  // "（唐）李白": the table takes the two apart.
  void SetAuthor(std::string_view author, PageContent& piece) const {
    constexpr std::string_view kOpen = "（", kClose = "）";
    const std::size_t close = author.find(kClose);
    // "（唐）李白" gives period 唐 and author 李白. This needs the opening bracket at the start, a closing
    // bracket and something after it. Otherwise the whole string is the author, and the work's
    // period stays as it was.
    if (author.starts_with(kOpen) && close != std::string_view::npos && close + kClose.size() < author.size()) {
      piece.period = std::string(author.substr(kOpen.size(), close - kOpen.size()));
      piece.author = std::string(author.substr(close + kClose.size()));
      return;
    }
    piece.author = std::string(author);
  }

  // One record of a poem-like shape, as a piece.
  void AddRecord(const json& record, const Biographies* biographies = nullptr) {
    if (!record.is_object()) return;
    PageContent piece;
    piece.title = FirstString(record, {"title", "chapter", "rhythmic"});
    piece.period = m_strPeriod;
    const std::string subchapter = StringAt(record, "subchapter");
    // For example, title and subchapter are joined as 關雎・一.
    if (!subchapter.empty()) piece.title += "・" + subchapter;
    std::vector<Paragraph>& out = piece.paragraphs;
    const std::string author = StringAt(record, "author");
    // The author's name is a note that opens the piece.
    if (!author.empty()) out.push_back(NoteParagraph(author));
    // A biography is added only when the author differs from the previous record's. The record's
    // own biography is preferred over the table's entry.
    if (!author.empty() && author != m_strLastAuthor) {
      std::string biography = StringAt(record, "biography");
      if (biography.empty() && biographies) {
        const auto it = biographies->find(author);
        if (it != biographies->end()) biography = it->second;
      }
      AppendNotes(biography, out);
    }
    // Updated for every object record, including those with no author, so an author-less record
    // between two by the same poet makes the biography appear again.
    m_strLastAuthor = author;
    SetAuthor(author, piece);
    AppendNotes(record.value("source", json()), out);
    AppendNotes(record.value("prologue", json()), out);
    // Every key present is read, in this order, and they are not alternatives.
    for (const char* key : {"paragraphs", "content", "para"}) {
      if (record.contains(key)) AppendLines(record[key], out);
    }
    AppendNotes(record.value("notes", json()), out);
    AppendNotes(record.value("comment", json()), out);
    m_builder.AddPiece(std::move(piece));
  }

  void AddRecords(const json& records, const Biographies* biographies = nullptr) {
    if (!records.is_array()) return;
    for (const json& record : records) AddRecord(record, biographies);
  }

  // Records in volumes of their own field `key`, one volume per run of equal
  // values (`join` adds a second field to the name).
  void VolumesByField(const json& records, const char* key, const char* join = nullptr) {
    std::string current;
    bool started = false;
    // A run of equal names shares a volume. A name that comes back after a different one opens a
    // second volume of the same name. A record with no name falls into 卷一.
    for (const json& record : records) {
      std::string name = StringAt(record, key);
      if (join && !StringAt(record, join).empty()) name += "・" + StringAt(record, join);
      if (name.empty()) name = "卷一";
      if (!started || name != current) Volume(name);
      started = true;
      current = name;
      AddRecord(record);
    }
  }

  // Records cut into volumes of kPiecesPerVolume: 第一冊, 第二冊, …
  void VolumesByCount(const json& records) {
    for (size_t i = 0; i < records.size(); ++i) {
      // i = 0 opens 第一冊 and i = 1000 opens 第二冊.
      if (i % kPiecesPerVolume == 0) Volume("第" + ChineseNumber(static_cast<int>(i / kPiecesPerVolume) + 1) + "冊");
      AddRecord(records[i]);
    }
  }

  Biographies LoadBiographies(const fs::path& file, const char* textKey) {
    Biographies biographies;
    // emplace keeps the first biography when a name appears twice.
    for (const json& author : Load(file)) biographies.emplace(StringAt(author, "name"), StringAt(author, textKey));
    return biographies;
  }

  void Classics() {
    m_builder.StartCategory("經部");
    Work("詩經", "先秦");
    VolumesByField(Load("shijing/shijing.json"), "chapter", "section");
    Work("論語", "先秦");
    VolumesByField(Load("lunyu/lunyu.json"), "chapter");
    for (const auto& [work, file] : {std::pair{"大學", "daxue"}, std::pair{"中庸", "zhongyong"}}) {
      Work(work, "先秦");
      Volume(work);
      // The whole file is one record, the single piece of that volume.
      AddRecord(Load(fs::path("sishuwujing") / (std::string(file) + ".json")));
    }
    Work("孟子", "先秦");
    VolumesByField(Load("sishuwujing/mengzi.json"), "chapter");
  }

  // A primer: a flat text, a list of chapters, or a list of divisions each
  // with its chapters; its abstract and preface lead its first volume.
  void Primer(const char* work, const char* file, const char* period) {
    const json root = Load(fs::path("mengxue") / file);
    Work(work, period);
    // A root without "content" yields an empty array, so the loop below does nothing.
    const json& content = root.contains("content") ? root["content"] : json::array();
    // Divided when the first item is an object with its own "content": each division becomes a
    // volume. Otherwise everything goes into one volume named after the work.
    const bool divided = !content.empty() && content[0].is_object() && content[0].contains("content");
    if (!divided) Volume(work);
    bool introduced = false;
    // Runs once, before the first piece, so the abstract and the preface lead the first volume.
    // Either one is skipped when it yields no paragraphs.
    const auto introduce = [&] {
      if (introduced) return;
      introduced = true;
      PageContent abstract{"提要", {}, "", m_strPeriod};
      AppendNotes(root.value("abstract", json()), abstract.paragraphs);
      if (!abstract.paragraphs.empty()) m_builder.AddPiece(std::move(abstract));
      PageContent preface{"序", {}, "", m_strPeriod};
      AppendLines(root.value("preface", json()), preface.paragraphs);
      if (!preface.paragraphs.empty()) m_builder.AddPiece(std::move(preface));
    };
    if (root.contains("paragraphs")) {
      introduce();
      AddRecord(root);
    }
    for (const json& part : content) {
      if (divided) {
        Volume(FirstString(part, {"title", "type"}));
        introduce();
        AddRecords(part.value("content", json::array()));
      } else {
        introduce();
        AddRecord(part);
      }
    }
  }

  void Philosophers() {
    m_builder.StartCategory("子部");
    Work("三字經", "宋");
    Volume("傳統本");
    AddRecord(Load("mengxue/sanzijing-traditional.json"));
    Volume("新編本");
    AddRecord(Load("mengxue/sanzijing-new.json"));
    // The anthologies of many periods (千家詩, 古文觀止) name none.
    struct PrimerFile {
      const char* work;
      const char* file;
      const char* period;
    };
    for (const auto& [work, file, period] :
         {PrimerFile{"百家姓", "baijiaxing.json", "宋"}, {"千字文", "qianziwen.json", "南北朝"},
          {"弟子規", "dizigui.json", "清"}, {"朱子家訓", "zhuzijiaxun.json", "清"},
          {"增廣賢文", "zengguangxianwen.json", "明"}, {"幼學瓊林", "youxueqionglin.json", "明"},
          {"聲律啓蒙", "shenglvqimeng.json", "清"}, {"文字蒙求", "wenzimengqiu.json", "清"},
          {"千家詩", "qianjiashi.json", ""}, {"唐詩三百首", "tangshisanbaishou.json", "唐"},
          {"古文觀止", "guwenguanzhi.json", ""}}) {
      Primer(work, file, period);
    }
    Work("幽夢影", "清");
    Volume("幽夢影");
    const json entries = Load("youmengying/youmengying.json");
    for (size_t i = 0; i < entries.size(); ++i) {
      json entry = entries[i];
      // Any title in the file is replaced by an ordinal: entry 0 becomes 第一則.
      entry["title"] = "第" + ChineseNumber(static_cast<int>(i) + 1) + "則";
      AddRecord(entry);
    }
  }

  void TangSong(const char* work, const char* period, const char* prefix, const char* authors) {
    // The biographies are loaded before the work is opened, so their file counts toward progress
    // first.
    const Biographies biographies = LoadBiographies(fs::path("quantangshi") / authors, "desc");
    Work(work, period);
    int volume = 0;
    for (const fs::path& file : Files("quantangshi", prefix)) {
      // Each file, in FileOrder, becomes one volume: 第一冊, 第二冊, and so on.
      Volume("第" + ChineseNumber(++volume) + "冊");
      AddRecords(Load(file), &biographies);
    }
  }

  void Collections() {
    m_builder.StartCategory("集部");
    Work("楚辭", "先秦");
    VolumesByField(Load("chuci/chuci.json"), "section");
    Work("曹操詩集", "漢");
    Volume("全一卷");
    AddRecords(Load("caocaoshiji/caocao.json"));

    Work("御定全唐詩", "唐");
    for (int n = 1; n <= 900; ++n) {
      char name[16];
      // %03d gives 001.json through 900.json.
      std::snprintf(name, sizeof name, "%03d.json", n);
      const json records = Load(fs::path("yudingquantangshi/json") / name);
      const std::string title = records.empty() ? std::string() : StringAt(records[0], "volume");
      // The first record's "volume" field names the volume; an empty file or field falls back to 卷
      // plus the number.
      Volume(title.empty() ? "卷" + ChineseNumber(n) : title);
      AddRecords(records);
    }
    TangSong("全唐詩", "唐", "poet.tang.", "authors.tang.json");
    TangSong("全宋詩", "宋", "poet.song.", "authors.song.json");

    const Biographies ciAuthors = LoadBiographies("songci/author.song.json", "description");
    Work("宋詞", "宋");
    int volume = 0;
    for (const fs::path& file : Files("songci", "ci.song.")) {
      Volume("第" + ChineseNumber(++volume) + "冊");
      AddRecords(Load(file), &ciAuthors);
    }

    Work("五代詩詞", "五代");
    for (int juan = 0; juan <= 10; ++juan) {
      // Number 0 is the preface, 1–9 are numbered files and 10 uses "x" in its file name.
      const std::string file = juan == 0    ? std::string("huajianji-0-preface.json")
                               : juan == 10 ? std::string("huajianji-x-juan.json")
                                            : "huajianji-" + std::to_string(juan) + "-juan.json";
      Volume(juan == 0 ? std::string("花間集序") : "花間集卷" + ChineseNumber(juan));
      AddRecords(Load(fs::path("wudaishici/huajianji") / file));
    }
    Volume("南唐二主詞");
    const json intro = Load("wudaishici/nantang/intro.json");
    // The introduction piece takes its title from the intro file, and its period, 五代, from the
    // current work.
    PageContent introduction{StringAt(intro, "title"), {}, "", m_strPeriod};
    AppendLines(intro.value("desc", json()), introduction.paragraphs);
    m_builder.AddPiece(std::move(introduction));
    const Biographies twoLords = LoadBiographies("wudaishici/nantang/authors.json", "desc");
    AddRecords(Load("wudaishici/nantang/poetrys.json"), &twoLords);

    Work("元曲", "元");
    VolumesByCount(Load("yuanqu/yuanqu.json"));
    Work("納蘭性德", "清");
    Volume("全一卷");
    AddRecords(Load("nalanxingde/纳兰性德诗集.json"));
    Work("水墨唐詩", "唐");
    Volume("全一卷");
    AddRecords(Load("shuimotangshi/shuimotangshi.json"));
  }

  // The data folder, either the package itself or its dist folder.
  fs::path m_strDist;
  CorpusBuilder& m_builder;
  Progress& m_progress;
  // Bytes of the files loaded so far, shown as progress.
  uint64_t m_nRead = 0;
  // The author of the previous record, compared to decide whether a biography is added.
  std::string m_strLastAuthor;
  std::string m_strPeriod;  // of the work being read
};

}  // namespace

void ReadDefaultSource(const fs::path& package, CorpusBuilder& builder, Progress& progress) {
  // Either the package folder or its dist folder may be given.
  const fs::path dist = fs::is_directory(package / "dist") ? package / "dist" : package;
  // quantangshi serves as the marker; without it the build stops before anything is read.
  if (!fs::is_directory(dist / "quantangshi")) {
    throw BuildError("source: " + package.string() + " is not the chinese-poetry package (no dist/quantangshi)");
  }
  // Read fills the builder in full; the DefaultSource object lives only for this call.
  DefaultSource(dist, builder, progress).Read();
}

}  // namespace codexa::build
