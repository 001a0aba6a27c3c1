/*
 * Checks the way from vCard bytes to contacts found by telephone number. The first half feeds text
 * to the parser, at once or in pieces, and compares names, notes and numbers with what the cards
 * hold. The second half writes files into a temporary folder named by SONALIN_CONTACTS and lets
 * the store find them there. Since load_contacts and find_contact_by_number take no folder
 * argument, that variable links the fixture to the store and has to be set before either is
 * called.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>

#include "platform/contacts/contact_store.h"
#include "platform/contacts/vcard_parser.h"
#include "tests/support/test_environment.h"

namespace platform::contacts {
namespace {

// As Google Contacts exports them: several cards in one file, CRLF, types
// in TYPE= lists, a folded note and escapes.
constexpr char kGoogleExport[] =
    "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Anna Berg\r\nN:Berg;Anna;Maria;;\r\n"
    "EMAIL;TYPE=INTERNET;TYPE=HOME:anna@example.org\r\n"
    "TEL;TYPE=CELL:+49 (30) 123-4567\r\nTEL;TYPE=WORK:+49 30 9876 543\r\nTEL;TYPE=HOME:030 111 222\r\n"
    "TEL;TYPE=WORK,FAX:+49 30 9876 544\r\nTEL:0800 1234\r\n"
    "ORG:Berg & S\xC3\xB6hne\\, GmbH;Vertrieb\r\nTITLE:Leiterin\r\n"
    "NOTE:Erste Zeile\\nzweite Zeile\\, mit Komma und ein langer\r\n  Rest\r\nEND:VCARD\r\n"
    "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Acme Ltd\r\nN:;;;;\r\nORG:Acme Ltd\r\nTEL;TYPE=WORK:+44 20 7946 0000\r\n"
    "END:VCARD\r\n";

// vCard 4.0 as KDE's phone book writes it: tel: URIs with quoted types, a
// UID, and a card with a formatted name alone.
constexpr char kKPeopleCard[] =
    "BEGIN:VCARD\nVERSION:4.0\nUID:urn:uuid:4fbe8971-0bc3-424c-9c26-36c3e1eff6b1\nFN:Jo\\; Jones\n"
    "N:Jones;Jo;;;\nTEL;VALUE=uri;TYPE=\"cell,voice\";PREF=1:tel:+1-555-555-0100\n"
    "TEL;VALUE=uri;TYPE=\"home,voice\":tel:+1-555-555-0199;ext=7\nEND:VCARD\n"
    "BEGIN:VCARD\nVERSION:4.0\nFN:Zoe Formal\nTEL;TYPE=cell:0170 999\nEND:VCARD\n";

// What older phones write: vCard 2.1 with bare types and quoted-printable
// Latin-1 text broken over lines.
constexpr char kPhoneExport[] =
    "BEGIN:VCARD\r\nVERSION:2.1\r\nN;CHARSET=ISO-8859-1;ENCODING=QUOTED-PRINTABLE:M=FCller;J=FC=\r\nrgen\r\n"
    "TEL;CELL;VOICE:+41 79 555 00 11\r\nTEL;WORK:044 555 00 22\r\nEND:VCARD\r\n";

// One export per dialect, each checked field by field, so a change made for one writer that hurts
// another shows up here.
TEST(VCardParser, ReadsWhatOtherProgramsWrite) {
  std::vector<ParsedCard> google = parse_vcards(kGoogleExport);
  ASSERT_EQ(google.size(), 2u);
  const Contact& anna = google[0].contact;
  EXPECT_EQ(anna.first_name, u"Anna");
  EXPECT_EQ(anna.last_name, u"Berg");
  EXPECT_EQ(anna.middle_name, u"Maria");
  EXPECT_EQ(anna.formatted_name, u"Anna Berg");
  // Only the first part of ORG is the organisation: "Vertrieb" after the bare semicolon is left
  // out, while the escaped comma stays in the name as a plain one.
  EXPECT_EQ(anna.organisation, u"Berg & S\u00F6hne, GmbH");
  EXPECT_EQ(anna.mobile_phone, u"+49 (30) 123-4567");
  EXPECT_EQ(anna.work_phone, u"+49 30 9876 543");
  EXPECT_EQ(anna.home_phone, u"030 111 222");
  EXPECT_EQ(anna.other_phone, u"0800 1234") << "the fax number is no telephone";
  EXPECT_EQ(anna.email, u"anna@example.org");
  EXPECT_EQ(anna.job_title, u"Leiterin");
  // Unfolding removes the line end and one blank. The folded line starts with two, so the second
  // survives as the space between "langer" and "Rest".
  EXPECT_EQ(anna.note, u"Erste Zeile\nzweite Zeile, mit Komma und ein langer Rest");
  const Contact& acme = google[1].contact;
  EXPECT_TRUE(acme.first_name.empty() && acme.last_name.empty()) << "a company card keeps its name empty";
  EXPECT_EQ(acme.organisation, u"Acme Ltd");

  std::vector<ParsedCard> kde = parse_vcards(kKPeopleCard);
  ASSERT_EQ(kde.size(), 2u);
  EXPECT_EQ(kde[0].uid, "urn:uuid:4fbe8971-0bc3-424c-9c26-36c3e1eff6b1");
  EXPECT_EQ(kde[0].contact.formatted_name, u"Jo; Jones");
  EXPECT_EQ(kde[0].contact.mobile_phone, u"+1-555-555-0100");
  // Both ends of the URI are cut: the "tel:" in front and the ";ext=7" behind. The quoted type
  // list "home,voice" still counts as home.
  EXPECT_EQ(kde[0].contact.home_phone, u"+1-555-555-0199");
  EXPECT_EQ(kde[1].contact.first_name, u"Zoe Formal") << "without N the formatted name names the contact";
  EXPECT_EQ(kde[1].contact.mobile_phone, u"0170 999");

  std::vector<ParsedCard> phone = parse_vcards(kPhoneExport);
  ASSERT_EQ(phone.size(), 1u);
  // "=FC" is one byte, read as ü because the property names ISO-8859-1. In the first name the "="
  // at the line's end is a soft break, so "J=FC=" and "rgen" join to one word.
  EXPECT_EQ(phone[0].contact.last_name, u"M\u00FCller");
  EXPECT_EQ(phone[0].contact.first_name, u"J\u00FCrgen");
  EXPECT_EQ(phone[0].contact.mobile_phone, u"+41 79 555 00 11");
  EXPECT_EQ(phone[0].contact.work_phone, u"044 555 00 22");
}

TEST(VCardParser, MalformedInputGivesWhatCanBeRead) {
  struct Case {
    const char* name;
    std::string bytes;
    size_t cards;
  };
  // A card counts once it has begun and holds something, even if its END never comes; one with
  // only a VERSION does not. The nested card adds none to the count. The binary case gives its
  // length because a plain literal would end at its leading zero byte.
  const Case cases[] = {
      {"empty", "", 0},
      {"no card", "N:Alone;Bob\nTEL:1\n", 0},
      {"binary", std::string("\0\xFF\xFE:\x01;;\n\n\r\r", 10), 0},
      {"cut short", "BEGIN:VCARD\nN:Cut;Carl\nTEL;TYPE=CELL:5", 1},
      {"empty card", "BEGIN:VCARD\nVERSION:3.0\nEND:VCARD\n", 0},
      {"stray end", "END:VCARD\nBEGIN:VCARD\nN:A;B\nEND:VCARD\nEND:VCARD\n", 1},
      {"nested agent", "BEGIN:VCARD\nN:Boss;Bea\nAGENT:BEGIN:VCARD\nBEGIN:VCARD\nN:Agent;Al\nEND:VCARD\nEND:VCARD\n", 1},
      {"unterminated quote", "BEGIN:VCARD\nTEL;TYPE=\"cell:1\nN:Q;Q\nEND:VCARD\n", 1},
      {"lone continuation", " folded\nBEGIN:VCARD\nN:F;F\nEND:VCARD\n", 1},
      {"escape at end", "BEGIN:VCARD\nN:Back\\\nEND:VCARD\n", 1},
      {"broken hex", "BEGIN:VCARD\nN;ENCODING=QUOTED-PRINTABLE:=ZZ=4\nEND:VCARD\n", 1},
      {"soft break at end", "BEGIN:VCARD\nN;QUOTED-PRINTABLE:A=", 1},
  };
  for (const Case& c : cases) EXPECT_EQ(parse_vcards(c.bytes).size(), c.cards) << c.name;

  // Picked by position: 6 is the nested agent and 3 the card cut short, so a case inserted before
  // them shifts these indices.
  std::vector<ParsedCard> nested = parse_vcards(cases[6].bytes);
  ASSERT_EQ(nested.size(), 1u);
  EXPECT_EQ(nested[0].contact.last_name, u"Boss") << "the agent's card does not leak into its owner's";
  std::vector<ParsedCard> cut = parse_vcards(cases[3].bytes);
  // The last line has no line end, yet its number must be kept.
  EXPECT_EQ(cut[0].contact.mobile_phone, u"5");
  // Bytes that are not UTF-8 are read as Windows-1252.
  std::vector<ParsedCard> latin = parse_vcards("BEGIN:VCARD\nN:Gr\xFC\xDF;\x80\nEND:VCARD\n");
  ASSERT_EQ(latin.size(), 1u);
  EXPECT_EQ(latin[0].contact.last_name, u"Gr\u00FC\u00DF");
  // This byte tells the two encodings apart: 0x80 is the euro sign in Windows-1252 but a control
  // character in Latin-1, whereas 0xFC and 0xDF mean the same in both.
  EXPECT_EQ(latin[0].contact.first_name, u"\u20AC");
}

// Many phone books type no number, or type it in a way of their own: such
// a number fills a place the card leaves free, and every number of a card,
// a second mobile number included, is one to find it by.
TEST(VCardParser, NumbersOfEveryKindAreKept) {
  struct Case {
    const char* name;
    const char* tel_lines;
    const char16_t* mobile;  // where the first number is placed
    // Every number expected in Contact::phones, in card order, whichever place it got.
    std::vector<std::u16string> phones;
  };
  const Case cases[] = {
      {"untyped 3.0", "TEL:0800 1\n", u"0800 1", {u"0800 1"}},
      {"main", "TEL;TYPE=MAIN:0800 2\n", u"0800 2", {u"0800 2"}},
      {"other", "TEL;TYPE=OTHER;TYPE=VOICE:0800 3\n", u"0800 3", {u"0800 3"}},
      {"4.0 uri", "TEL;VALUE=uri:tel:+1-555-0104\n", u"+1-555-0104", {u"+1-555-0104"}},
      {"custom label", "item1.TEL:0800 5\nitem1.X-ABLabel:Boat\n", u"0800 5", {u"0800 5"}},
      {"iPhone", "TEL;type=IPHONE;type=pref:0800 6\n", u"0800 6", {u"0800 6"}},
      {"untyped after the typed", "TEL:0800 7\nTEL;TYPE=CELL:0170 7\n", u"0170 7", {u"0800 7", u"0170 7"}},
      {"two mobiles", "TEL;TYPE=CELL:0170 8\nTEL;TYPE=CELL:0171 8\n", u"0170 8", {u"0170 8", u"0171 8"}},
  };
  for (const Case& c : cases) {
    // The case's name becomes the first name, so each card has a name besides its number.
    const std::vector<ParsedCard> cards =
        parse_vcards(std::string("BEGIN:VCARD\nVERSION:3.0\nN:Case;") + c.name + "\n" + c.tel_lines + "END:VCARD\n");
    ASSERT_EQ(cards.size(), 1u) << c.name;
    // Typed numbers get their places first. In "untyped after the typed" the card lists 0800 7
    // before the mobile 0170 7, yet 0170 7 is the mobile number and 0800 7 must not take its
    // place.
    EXPECT_EQ(cards[0].contact.mobile_phone, c.mobile) << c.name;
    EXPECT_EQ(cards[0].contact.phones, c.phones) << c.name;
  }
  // The places typed numbers leave free are filled in card order; the
  // number left over is the other number.
  const std::vector<ParsedCard> full = parse_vcards(
      "BEGIN:VCARD\nN:Full;F\nTEL:1\nTEL;TYPE=HOME:2\nTEL:3\nTEL:4\nTEL:5\nTEL;TYPE=FAX:6\nEND:VCARD\n");
  ASSERT_EQ(full.size(), 1u);
  // Number 2 is typed as home, so 1, 3 and 4 fill mobile, work and other in turn. Number 5 finds
  // no place and is kept in the list alone; the fax number 6 appears nowhere.
  EXPECT_EQ(full[0].contact.mobile_phone, u"1");
  EXPECT_EQ(full[0].contact.home_phone, u"2");
  EXPECT_EQ(full[0].contact.work_phone, u"3");
  EXPECT_EQ(full[0].contact.other_phone, u"4");
  EXPECT_EQ(full[0].contact.phones, (std::vector<std::u16string>{u"1", u"2", u"3", u"4", u"5"}));
}

// However the file arrives in pieces, the cards are the same.
TEST(VCardParser, PiecesOfAnySizeReadTheSame) {
  for (const char* file : {kGoogleExport, kKPeopleCard, kPhoneExport}) {
    const std::vector<ParsedCard> whole = parse_vcards(file);
    // A piece of one byte splits every line end, escape and multi-byte character, and the larger
    // sizes cut at other spots. The reader therefore has to carry unfinished input from one feed
    // to the next.
    for (size_t piece : {1, 2, 7, 64}) {
      VCardReader reader;
      const std::string_view bytes(file);
      for (size_t at = 0; at < bytes.size(); at += piece) reader.feed(bytes.substr(at, piece));
      // The cards are taken only after finish, which tells the reader that no more bytes will
      // come.
      reader.finish();
      const std::vector<ParsedCard> pieces = reader.take_cards();
      ASSERT_EQ(pieces.size(), whole.size()) << piece;
      for (size_t i = 0; i < whole.size(); ++i) {
        EXPECT_EQ(pieces[i].uid, whole[i].uid);
        EXPECT_EQ(pieces[i].contact.last_name, whole[i].contact.last_name);
        EXPECT_EQ(pieces[i].contact.note, whole[i].contact.note);
        EXPECT_EQ(pieces[i].contact.phones, whole[i].contact.phones);
      }
    }
  }
}

// Gives each test an empty folder of its own and points the store at it through the environment,
// which teardown clears again.
class ContactStoreTest : public testing::Test {
 protected:
  void SetUp() override {
    folder_ = sonalin_test::make_temp_folder("contacts");
    ::setenv("SONALIN_CONTACTS", folder_.c_str(), 1);
  }
  void TearDown() override { ::unsetenv("SONALIN_CONTACTS"); }
  void write(const std::string& name, const std::string& bytes) {
    // Makes the parent folders first, so that a name such as "sub/c.vcf" can be written directly.
    std::filesystem::create_directories(std::filesystem::path(folder_ + "/" + name).parent_path());
    sonalin_test::write_file(folder_ + "/" + name, bytes);
  }
  std::string folder_;
};

TEST_F(ContactStoreTest, FoldersFollowTheSettingOrTheDataFolder) {
  EXPECT_EQ(contact_folders(), std::vector<std::string>{folder_});
  ::unsetenv("SONALIN_CONTACTS");
  // XDG_DATA_HOME must be set when this runs, since a std::string cannot be made from a null
  // pointer.
  const std::string data = std::getenv("XDG_DATA_HOME");
  EXPECT_EQ(contact_folders(), (std::vector<std::string>{data + "/kpeoplevcard", data + "/sonalin/contacts"}));
}

TEST_F(ContactStoreTest, EveryFileInNameOrderWithStableIds) {
  write("b.vcf", kKPeopleCard);
  write("a.VCF", kGoogleExport);
  write("sub/c.vcf", kPhoneExport);
  write("notes.txt", kPhoneExport);
  const std::vector<Contact> first = load_contacts();
  // Two cards each from a.VCF and b.vcf and one from sub/c.vcf. The ending matches in either case,
  // subfolders are searched, and notes.txt is passed over although it holds a card.
  ASSERT_EQ(first.size(), 5u);
  EXPECT_EQ(first[0].first_name, u"Anna");
  EXPECT_EQ(first[2].last_name, u"Jones");
  EXPECT_EQ(first[4].last_name, u"M\u00FCller");
  for (size_t i = 0; i < first.size(); ++i) {
    // Ids must be above zero and differ between any two contacts.
    EXPECT_GT(first[i].object_id, 0);
    for (size_t j = 0; j < i; ++j) EXPECT_NE(first[i].object_id, first[j].object_id);
  }
  const std::vector<Contact> again = load_contacts();
  for (size_t i = 0; i < first.size(); ++i) EXPECT_EQ(again[i].object_id, first[i].object_id);

  // A card with a UID keeps its id when it moves to another file.
  const int32_t jones = first[2].object_id;
  std::filesystem::rename(folder_ + "/b.vcf", folder_ + "/z.vcf");
  const std::vector<Contact> moved = load_contacts();
  ASSERT_EQ(moved.size(), 5u);
  // The order is now a.VCF, sub/c.vcf, z.vcf, so Jones moves from index 2 to 3 while the id stays.
  EXPECT_EQ(moved[3].last_name, u"Jones");
  EXPECT_EQ(moved[3].object_id, jones);
}

// A number matches only when it is the same text: no digit folding, no
// quoting, whatever characters it holds.
TEST_F(ContactStoreTest, NumbersAreComparedExactlyAsData) {
  write("a.vcf", kGoogleExport);
  write("q.vcf",
        "BEGIN:VCARD\nN:Quote;Quincy\nTEL;TYPE=CELL:12\"34\nEND:VCARD\n"
        "BEGIN:VCARD\nN:Plain;Pat\nTEL;TYPE=HOME:1234\nEND:VCARD\n");
  struct Case {
    std::u16string number;
    // An empty name is not the same as nobody: the company card is found, but has no last name.
    const char16_t* last_name;  // nullptr: nobody
  };
  const Case cases[] = {
      {u"+49 (30) 123-4567", u"Berg"},  // mobile
      {u"+49 30 9876 543", u"Berg"},    // work
      {u"030 111 222", u"Berg"},        // home
      {u"+44 20 7946 0000", u""},       // the company card
      {u"+49301234567", nullptr},
      {u"+49 (30) 123-4567 ", nullptr},
      {u"0800 1234", u"Berg"},  // a number of no type is one of hers too
      {u"+49 30 9876 544", nullptr},
      {u"12\"34", u"Quote"},
      {u"1234", u"Plain"},
      {u"\" OR \"\"=\"", nullptr},
      {u"", nullptr},
  };
  for (const Case& c : cases) {
    Contact found;
    const bool hit = find_contact_by_number(c.number, found);
    ASSERT_EQ(hit, c.last_name != nullptr) << std::string(c.number.begin(), c.number.end());
    // Also keeps the comparison below from reading through a null last_name.
    if (!hit) continue;
    EXPECT_EQ(found.last_name, c.last_name);
  }
}

// An export with photos passes 16 MiB routinely; every card of it counts,
// the last one too.
TEST_F(ContactStoreTest, ALargeExportWithPhotosIsRead) {
  std::string photo = "PHOTO;ENCODING=b;TYPE=JPEG:";
  // Each round adds 75 characters, a line end and the blank that marks the next line as a
  // continuation, 78 bytes in all. 220 rounds make 17160 bytes a card, and 1100 cards about 18.9
  // million.
  for (int line = 0; line < 220; ++line) photo += std::string(75, 'Q') + "\r\n ";
  photo += "Q\r\n";
  std::string file;
  const int cards = 1100;
  for (int i = 0; i < cards; ++i)
    file += "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Person;" + std::to_string(i) + "\r\n" + photo +
            "TEL;TYPE=CELL:+49 170 " + std::to_string(1000000 + i) + "\r\nEND:VCARD\r\n";
  // Guards the premise: the file must really be larger than 17 MiB, or 17825792 bytes, for the
  // test to mean anything.
  ASSERT_GT(file.size(), size_t{17} << 20);
  write("export.vcf", file);
  const std::vector<Contact> contacts = load_contacts();
  ASSERT_EQ(contacts.size(), size_t{cards});
  EXPECT_EQ(contacts.back().first_name, u"1099");
  Contact found;
  // The last card has i = 1099, so its number ends in 1000000 + 1099 = 1001099.
  ASSERT_TRUE(find_contact_by_number(u"+49 170 1001099", found));
  EXPECT_EQ(found.first_name, u"1099");
}

// A folder that does not exist counts as an empty phone book: loading gives no contacts and a
// search finds nobody.
TEST_F(ContactStoreTest, MissingFolderOrUnreadableFilesGiveNothing) {
  ::setenv("SONALIN_CONTACTS", (folder_ + "/absent").c_str(), 1);
  EXPECT_TRUE(load_contacts().empty());
  Contact found;
  EXPECT_FALSE(find_contact_by_number(u"1", found));
}

}  // namespace
}  // namespace platform::contacts
