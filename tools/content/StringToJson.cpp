/*
 * Packs five texts into one JSON record and stores it under a single key in the game's resources.
 * BuildScene creates the widgets and fills them from text files; Start copies whatever they hold
 * at that moment into termsData and passes it to TermsToJson, so they must be filled before Start
 * runs. lastWriteOk keeps the outcome, and LoadData reads the same record back.
 */
#include "tools/content/StringToJson.h"

#include "platform/fs/File.h"
#include "platform/fs/Folders.h"
#include "platform/prefs/KeyedSaveFile.h"
#include "platform/trace/Trace.h"
#include "platform/ui/UI.h"
#include "tools/scenes/ToolScenes.h"

namespace drift {

namespace {
std::string Trimmed(const std::string& text) {
    // Cuts the end only; leading blanks stay. For "Hi \n" the last kept index is 1, so the first 2
    // characters remain, and a text of blanks alone becomes empty.
    size_t end = text.find_last_not_of(" \n\r\t");
    return end == std::string::npos ? std::string() : text.substr(0, end + 1);
}

// A widget that is not set counts as an empty text, so Start still writes a record.
std::string TextOf(const Ref<Text>& text) { return text ? text->text : std::string(); }

Text* AddText(Transform& parent, const std::string& name, float y) {
    RectTransform* rt = GameObject::CreateUI(name, &parent)->rectTransform();
    rt->anchorMin = rt->anchorMax = rt->pivot = {0, 1};
    rt->anchoredPosition = {20, y};
    rt->sizeDelta = {1880, 200};
    auto* t = rt->gameObject()->AddComponent<Text>();
    t->fontSize = 14;
    t->color = Color::white();
    return t;
}
} // namespace

void StringToJson::Start() {
    termsData.termsOfServiceContents_en = TextOf(textService_en);
    termsData.termsOfServiceContents_kr = TextOf(textService_kr);
    termsData.privacyPolicyContents_en = TextOf(textPrivacy_en);
    termsData.privacyPolicyContents_kr = TextOf(textPrivacy_kr);
    termsData.GDPRContents = TextOf(textGDPR);
    lastWriteOk = TermsToJson(termsData);
    if (lastWriteOk) Trace::Line("terms written to " + TermsFile().string());
}

std::filesystem::path StringToJson::TermsFile() { return Folders::ResourcesPath() / "ES" / "Terms.bytes"; }

bool StringToJson::TermsToJson(const TermsData& record) {
    const std::filesystem::path file = TermsFile();
    // A fresh file beside the old one, renamed over it once whole.
    const std::filesystem::path fresh = file.string() + ".new";
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    // A leftover from an interrupted run goes first, so the new file starts from nothing and holds
    // just this one key.
    std::filesystem::remove(fresh, ec);
    FileStatus saved = KeyedSaveFile::Save(kTermsKey, ToJsonText(record), fresh.string());
    if (saved) {
        // The rename resets ec when it succeeds, so an error left by the two calls above is not
        // mistaken for a failed replacement.
        std::filesystem::rename(fresh, file, ec);
        if (!ec) return true;
        Trace::Warning("the terms file does not replace " + file.string() + ": " + ec.message());
    } else {
        Trace::Warning("the terms file does not write: " + saved.Error().Text());
    }
    // Both failures end up here; the unfinished copy is removed and the earlier terms file is left
    // alone.
    std::filesystem::remove(fresh, ec);
    return false;
}

StringToJson::TermsData StringToJson::LoadData() {
    std::string text = KeyedSaveFile::Load<std::string>(kTermsKey, "ES/Terms.bytes", std::string(), SaveLocation::Resources);
    if (text.empty()) return TermsData{};
    JsonResult<TermsData> record = FromJsonText<TermsData>(text);
    if (!record) {
        Trace::Warning("the terms record does not read: " + record.Error().Text());
        return TermsData{};
    }
    return record.Value();
}

// All five widgets must be set beforehand. A file that can't be read gives a warning and an empty
// text, and the remaining ones are still read.
void StringToJson::FillFromFolder(StringToJson& tool, const std::filesystem::path& texts) {
    auto read = [&](const char* name) {
        auto text = File::ReadText(texts / name);
        if (!text) Trace::Warning("terms tool: " + (texts / name).string() + ": " + text.Error().Text());
        return text ? Trimmed(text.Value()) : std::string();
    };
    tool.textService_kr->text = read("terms-ko.txt");
    tool.textService_en->text = read("terms-en.txt");
    tool.textPrivacy_kr->text = read("privacy-ko.txt");
    tool.textPrivacy_en->text = read("privacy-en.txt");
    tool.textGDPR->text = read("gdpr.txt");
}

void StringToJson::BuildScene() {
    GameObject* root = GameObject::CreateUI("TermsTool");
    root->AddComponent<Canvas>();
    auto* tool = root->AddComponent<StringToJson>();
    // Each y is 210 below the last, the widget height of 200 plus a gap of 10: -10, -220, -430 and
    // so on.
    tool->textService_kr = AddText(root->transform(), "textService_kr", -10);
    tool->textService_en = AddText(root->transform(), "textService_en", -220);
    tool->textPrivacy_kr = AddText(root->transform(), "textPrivacy_kr", -430);
    tool->textPrivacy_en = AddText(root->transform(), "textPrivacy_en", -640);
    tool->textGDPR = AddText(root->transform(), "textGDPR", -850);
    FillFromFolder(*tool, Folders::ContentRoot() / "texts");
}

void StringToJson::Register() {
    ToolScenes::Add(kSceneName, "writes the shipped terms file Resources/ES/Terms.bytes from content/texts/", &BuildScene);
}

} // namespace drift
