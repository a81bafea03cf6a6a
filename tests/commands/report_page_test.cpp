// The report page: texts of the log turned from code page 437 into UTF-8 and escaped, so that
// no call, name or exchange can break the page. How the page renders is for the browser test.

#include "commands/report_page.h"

#include <gtest/gtest.h>

#include <cctype>

#include "commands/report_fixture.h"
#include "countries/country_file.h"

namespace miru {
namespace {

TEST(ReportPage, HtmlTextEscapesAndConvertsCodePage437) {
  const std::pair<std::string, std::string> cases[] = {
      {"CT1ABC", "CT1ABC"},
      {"<b>&\"'", "&lt;b&gt;&amp;&quot;&#39;"},
      {"JOS\x90 FRAN\x80"
       "A",
       "JOS\u00C9 FRAN\u00C7A"},
      {"\xE1", "\u00DF"},
      {"A\x01"
       "B",
       "A\u263A"
       "B"},  // a control byte shows as its glyph, never as itself
      {"", ""},
  };
  for (const auto& [cp437, html] : cases) EXPECT_EQ(HtmlText(cp437), html);
}

// Every '<' of the page opens a tag, a closing tag or the doctype.
bool EveryAngleOpensATag(const std::string& page) {
  for (std::size_t at = page.find('<'); at != std::string::npos; at = page.find('<', at + 1)) {
    const char next = at + 1 < page.size() ? page[at + 1] : '\0';
    if (!std::isalpha(static_cast<unsigned char>(next)) && next != '/' && next != '!') return false;
  }
  return true;
}

TEST(ReportPage, TextsOfTheLogCannotBreakThePage) {
  testing::ContestFixture contest(testing::kReportContest);
  // An exchange of a 40 m contact is a district key, shown as it was typed.
  contest.Add({"100626", "1215", "40 ", "CT2AB", "<&\">", "CT   ", 3});
  contest.station.callsign = "CT1<i>";
  contest.station.operatorName =
      "JO\x8E"
      "O \"&\" <script>";
  const CountryFileContents cty = ParseCountryFile(std::string_view(testing::kReportCountryFile));
  const ReportFigures figures = ReportFiguresOf(contest.log, contest.book, cty.table);
  const std::string page = ReportPageText({figures, contest.station, "T&1", 0});

  EXPECT_TRUE(EveryAngleOpensATag(page));
  EXPECT_EQ(page.find("<script"), std::string::npos);
  EXPECT_EQ(page.find("<i>"), std::string::npos);
  for (const char* shown :
       {"<title>Contest report: CT1&lt;i&gt; (T&amp;1)</title>",
        "JO\u00C4O &quot;&amp;&quot; &lt;script&gt;", "<td class=\"l\">&lt;&amp;&quot;&gt;</td>"}) {
    EXPECT_NE(page.find(shown), std::string::npos) << shown;
  }
  const std::string plain = ReportPageText({figures, testing::ReportContest().station, "T", 0});
  EXPECT_TRUE(EveryAngleOpensATag(plain));
}

}  // namespace
}  // namespace miru
