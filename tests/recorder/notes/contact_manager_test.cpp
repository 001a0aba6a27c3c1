/*
 * Checks how a contact is found by phone number and how its name is put together for display. The
 * lookup tests run on a phone book folder with one vCard file, which the manager finds through an
 * environment variable. A number must match as exact text, with no digits normalised and no
 * characters treated as special. display_name() works on a record alone and is tested without the
 * phone book.
 */
#include "recorder/notes/contact_manager.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include "tests/support/test_environment.h"

namespace os {
namespace {

ContactRecord record(std::u16string first, std::u16string last, std::u16string company, std::u16string mobile) {
  ContactRecord r;
  r.object_id = 1;
  r.texts[ContactRecord::first_name] = std::move(first);
  r.texts[ContactRecord::last_name] = std::move(last);
  r.texts[ContactRecord::company] = std::move(company);
  r.texts[ContactRecord::mobile_phone] = std::move(mobile);
  return r;
}

TEST(ContactDisplayName, NamesThenCompanyThenMobile) {
  struct Case {
    ContactRecord record;
    std::u16string shown;
  };
  // Going down the table, each field is used once those before it are empty: the names, then the
  // company in brackets, then the mobile number. The space appears only between two names that are
  // both there.
  const Case cases[] = {
      {record(u"Anna", u"Berg", u"Acme", u"1"), u"Anna Berg"},
      {record(u"Anna", u"", u"Acme", u"1"), u"Anna"},
      {record(u"", u"Berg", u"Acme", u"1"), u"Berg"},
      {record(u"", u"", u"Acme", u"1"), u"(Acme)"},
      {record(u"", u"", u"", u"+49 170 1"), u"+49 170 1"},
      {record(u"", u"", u"", u""), u""},
  };
  for (const Case& c : cases) EXPECT_EQ(display_name(c.record), c.shown);
}

class ContactManagerTest : public testing::Test {
 protected:
  void SetUp() override {
    const std::string folder = sonalin_test::make_temp_folder("phonebook");
    ::setenv("SONALIN_CONTACTS", folder.c_str(), 1);
    sonalin_test::write_file(
        folder + "/book.vcf",
        "BEGIN:VCARD\nVERSION:3.0\nN:Berg;Anna;;;\nORG:Acme\nEMAIL:anna@example.org\n"
        "TEL;TYPE=CELL:+49 (30) 123-4567\nTEL;TYPE=WORK:030 555\nTEL;TYPE=HOME:030 777\nEND:VCARD\n"
        "BEGIN:VCARD\nVERSION:3.0\nN:;;;;\nORG:Quote \"Works\"\nTEL;TYPE=HOME:12\"34\nEND:VCARD\n");
  }
  void TearDown() override { ::unsetenv("SONALIN_CONTACTS"); }
  // The manager is built before SetUp sets the variable, so it has to look for the folder when it
  // is asked, not in its constructor.
  ContactManagerImpl manager_;
};

TEST_F(ContactManagerTest, FindsTheContactWhoseNumberIsTheSameText) {
  const ContactRecord anna = manager_.find_by_number(u"030 555");
  ASSERT_FALSE(anna.empty());
  EXPECT_EQ(anna.text(ContactRecord::first_name), u"Anna");
  EXPECT_EQ(anna.text(ContactRecord::last_name), u"Berg");
  EXPECT_EQ(anna.text(ContactRecord::company), u"Acme");
  // Plain indexes are used here on purpose beside the named ones: they pin the places of the phone
  // fields, so reordering the enumeration fails the test.
  EXPECT_EQ(anna.texts[3], u"+49 (30) 123-4567") << "mobile in fourth place";
  EXPECT_EQ(anna.texts[4], u"030 555") << "business in fifth place";
  EXPECT_EQ(anna.texts[6], u"030 777") << "home in seventh place";
  EXPECT_EQ(anna.text(ContactRecord::email), u"anna@example.org");
  EXPECT_EQ(display_name(anna), u"Anna Berg");
  EXPECT_EQ(manager_.find_by_number(u"+49 (30) 123-4567").object_id, anna.object_id);

  // A quote in a number is a character like any other.
  const ContactRecord quoted = manager_.find_by_number(u"12\"34");
  EXPECT_EQ(display_name(quoted), u"(Quote \"Works\")");
  // Neither a number without the quote nor one stripped to its digits matches, even though a
  // person would read the latter as the same number.
  EXPECT_TRUE(manager_.find_by_number(u"1234").empty());
  // No call, no number: nobody, even though a contact lacks some numbers.
  EXPECT_TRUE(manager_.find_by_number(u"").empty());
  EXPECT_TRUE(manager_.find_by_number(u"+49301234567").empty());
}

TEST_F(ContactManagerTest, LoadAllReplacesTheList) {
  // The list starts with three blank records and must end with two, not five: what was there
  // before is dropped.
  std::vector<ContactRecord> contacts(3);
  manager_.load_all(contacts);
  ASSERT_EQ(contacts.size(), 2u);
  EXPECT_EQ(display_name(contacts[0]), u"Anna Berg");
  EXPECT_EQ(contacts[1].text(ContactRecord::home_phone), u"12\"34");
  EXPECT_NE(contacts[0].object_id, contacts[1].object_id);
}

}  // namespace
}  // namespace os
