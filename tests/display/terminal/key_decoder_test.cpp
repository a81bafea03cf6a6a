/*
 * Checks how terminal input bytes become PC key codes, across the escape sequences of several
 * terminal families. The table tests feed a whole input to a new decoder, let simulated time pass
 * and compare the keys as text. The later tests drive Feed and Elapse step by step, because the
 * same bytes mean different keys depending on the pauses between them. Time is passed in through
 * Elapse, so no test really waits.
 */
#include "display/terminal/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace miru {
namespace {

using std::chrono::milliseconds;

std::vector<PcKey> Drain(KeyDecoder& d) {
  std::vector<PcKey> keys;
  while (auto k = d.Next()) keys.push_back(*k);
  return keys;
}

// All keys the bytes give once the terminal has gone quiet.
std::vector<PcKey> DecodeAll(std::string_view bytes) {
  // A new decoder for each input keeps pending bytes of one case out of the next. Elapse has to
  // come before Drain, or a lone ESC at the end would still be held back.
  KeyDecoder d;
  d.Feed(bytes);
  d.Elapse(milliseconds{1000});
  return Drain(d);
}

// Writes keys as text so that a failed comparison is readable: a character key as its code, an
// extended key as 0 and its scan code. Esc followed by Alt-A becomes "27, 0 30".
std::string Show(const std::vector<PcKey>& keys) {
  std::string s;
  for (const PcKey& k : keys) {
    if (!s.empty()) s += ", ";
    s += k.ch ? std::to_string(k.ch) : "0 " + std::to_string(k.scan);
  }
  return s;
}

constexpr PcKey C(std::uint8_t ch) { return PcKey::Char(ch); }
constexpr PcKey X(std::uint8_t scan) { return PcKey::Extended(scan); }

struct Case {
  const char* what;
  std::string bytes;
  std::vector<PcKey> keys;
};

void ExpectCases(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    EXPECT_EQ(Show(DecodeAll(c.bytes)), Show(c.keys)) << c.what;
  }
}

TEST(KeyDecoder, PlainAndControlCharacters) {
  // The NUL case builds its string by length, since a plain literal would end at the zero byte and
  // feed nothing. CR and LF must stay apart, 13 and 10, because they stand for different keys.
  ExpectCases({
      {"text", "cT1/", {C('c'), C('T'), C('1'), C('/')}},
      {"Enter is CR", "\r", {C(13)}},
      {"Ctrl-J (line feed) is Ctrl-Enter", "\n", {C(10)}},
      {"Tab", "\t", {C(9)}},
      {"Backspace as DEL", "\x7f", {C(8)}},
      {"Backspace as BS", "\b", {C(8)}},
      {"Ctrl-N, Ctrl-P", "\x0e\x10", {C(14), C(16)}},
      {"Ctrl-@ is the PC's Ctrl-2", std::string(1, '\0'), {X(3)}},
  });
}

TEST(KeyDecoder, CursorAndEditingKeysOfEveryTerminalFamily) {
  // In the xterm forms the number after the semicolon is 1 plus the modifier bits: Shift 1, Alt 2,
  // Ctrl 4. So 5 means Ctrl and 2 means Shift. The rxvt forms change the last byte instead: "^"
  // for Ctrl, "$" for Shift, or a lower-case arrow letter.
  ExpectCases({
      {"xterm normal cursor keys", "\x1b[A\x1b[B\x1b[D\x1b[C", {X(72), X(80), X(75), X(77)}},
      {"application cursor keys", "\x1bOA\x1bOB\x1bOD\x1bOC", {X(72), X(80), X(75), X(77)}},
      {"xterm Home/End", "\x1b[H\x1b[F\x1bOH\x1bOF", {X(71), X(79), X(71), X(79)}},
      {"tmux and Linux Home/End", "\x1b[1~\x1b[4~", {X(71), X(79)}},
      {"rxvt Home/End", "\x1b[7~\x1b[8~", {X(71), X(79)}},
      {"PgUp, PgDn, Insert, Del", "\x1b[5~\x1b[6~\x1b[2~\x1b[3~", {X(73), X(81), X(82), X(83)}},
      {"Ctrl-Home, Ctrl-End (xterm)", "\x1b[1;5H\x1b[1;5F", {X(119), X(117)}},
      {"Ctrl-Home, Ctrl-End (rxvt)", "\x1b[7^\x1b[8^", {X(119), X(117)}},
      {"Ctrl-PgUp, Ctrl-PgDn (xterm)", "\x1b[5;5~\x1b[6;5~", {X(132), X(118)}},
      {"Ctrl-PgUp, Ctrl-PgDn (rxvt)", "\x1b[5^\x1b[6^", {X(132), X(118)}},
      {"Ctrl arrows (xterm, rxvt)", "\x1b[1;5A\x1bOb", {X(141), X(145)}},
      {"Shift leaves the grey keys alone", "\x1b[1;2A\x1b[a\x1b[5$", {X(72), X(72), X(73)}},
      {"Shift-Tab", "\x1b[Z", {X(15)}},
  });
}

TEST(KeyDecoder, FunctionKeysWithModifiers) {
  // The modifier number less 1 explains the last cases: 9 leaves 8, Meta, taken as Alt; 67 leaves
  // 64 + 2, a lock key with Alt, so the lock is masked off; 7 leaves 4 + 2, Ctrl with Alt, which
  // gives no key at all.
  ExpectCases({
      {"F1-F4 as SS3", "\x1bOP\x1bOQ\x1bOR\x1bOS", {X(59), X(60), X(61), X(62)}},
      {"F1-F5 of the Linux console", "\x1b[[A\x1b[[E", {X(59), X(63)}},
      {"F1 as tilde (old xterm, rxvt)", "\x1b[11~", {X(59)}},
      {"F11 (xterm, tmux, rxvt, Linux)", "\x1b[23~", {X(133)}},
      {"Ctrl-F1 to Ctrl-F4 (xterm, tmux)",
       "\x1b[1;5P\x1b[1;5Q\x1b[1;5R\x1b[1;5S",
       {X(94), X(95), X(96), X(97)}},
      {"Ctrl-F1 (rxvt)", "\x1b[11^", {X(94)}},
      {"Alt-F1, Alt-F2 (xterm, tmux)", "\x1b[1;3P\x1b[1;3Q", {X(104), X(105)}},
      {"Alt-F8 (xterm, tmux)", "\x1b[19;3~", {X(111)}},
      {"Meta counts as Alt", "\x1b[1;9P", {X(104)}},
      {"Alt-F1 as ESC prefix (rxvt)", "\x1b\x1b[11~", {X(104)}},
      {"Alt-F1 on the Linux console with ESC prefix", "\x1b\x1b[[A", {X(104)}},
      {"Alt-Up with ESC prefix", "\x1b\x1bOA", {X(152)}},
      {"lock keys are ignored", "\x1b[1;67P", {X(104)}},
      {"Ctrl-Alt has no PC code", "\x1b[1;7P", {}},
      {"Super and Hyper have no PC code", "\x1b[1;17P\x1b[1;33P", {}},
  });
}

TEST(KeyDecoder, AltWithCharacterKeys) {
  // Literals are split after the escape wherever the next character is a hex digit, as "b" or "1"
  // is; joined, it would become part of the escape. In the dropped cases the whole combination
  // must vanish, both UTF-8 bytes included, leaving just the "z".
  ExpectCases({
      {"the program's Alt letters",
       "\x1b"
       "b\x1b"
       "e\x1bs\x1bp\x1bt\x1b"
       "f\x1bh\x1bn\x1bm\x1bi\x1bx\x1bw",
       {X(48), X(18), X(31), X(25), X(20), X(33), X(35), X(49), X(50), X(23), X(45), X(17)}},
      {"Alt with Shift gives the same code",
       "\x1b"
       "B\x1bX",
       {X(48), X(45)}},
      {"Alt-1",
       "\x1b"
       "1",
       {X(120)}},
      {"Alt-0, Alt-=",
       "\x1b"
       "0\x1b=",
       {X(129), X(131)}},
      {"Alt-Backspace, Alt-Enter", "\x1b\x7f\x1b\r", {X(14), X(28)}},
      {"Alt with a sign the PC lacks is dropped", "\x1b!z", {C('z')}},
      {"Alt with a non-ASCII letter is dropped", "\x1b\xc3\xa9z", {C('z')}},
  });
}

TEST(KeyDecoder, ModifiedKeyForms) {
  // The "u" form puts the key code before the modifier, the "27;...~" form after it: "13;5u" and
  // "27;5;13~" are both Ctrl-Enter. Ctrl with a letter keeps the low five bits, so 110 ("n") gives
  // 14. In "1:3" the part after the colon marks a release, which must not count as a second press.
  ExpectCases({
      {"Ctrl-Enter, kitty and fixterms", "\x1b[13;5u", {C(10)}},
      {"Ctrl-Enter, xterm modifyOtherKeys", "\x1b[27;5;13~", {C(10)}},
      {"Enter, Tab, Esc, Backspace unmodified",
       "\x1b[13u\x1b[9u\x1b[27u\x1b[127u",
       {C(13), C(9), C(27), C(8)}},
      {"Shift-Tab, Ctrl-Tab from tmux extended keys", "\x1b[9;2u\x1b[9;5u", {X(15), X(148)}},
      {"Ctrl letters", "\x1b[110;5u\x1b[112;5u\x1b[27;5;106~", {C(14), C(16), C(10)}},
      {"Alt letters", "\x1b[98;3u\x1b[27;3;120~", {X(48), X(45)}},
      {"Alt digit", "\x1b[49;3u", {X(120)}},
      {"Shifted letter", "\x1b[97;2u", {C('A')}},
      {"kitty key release is no key", "\x1b[97;1:3u", {}},
      {"kitty keypad arrows and Enter",
       "\x1b[57419u\x1b[57414u\x1b[57414;5u",
       {X(72), C(13), C(10)}},
      {"Unicode key code", "\x1b[233u", {C(130)}},
  });
}

TEST(KeyDecoder, Utf8InputBecomesCodePage437) {
  // U+263A is the glyph of byte 1 in the code page; passing it on would act as Ctrl-A, so it types
  // nothing. Characters that cannot be mapped are dropped here, where the text conversion would
  // put a question mark.
  ExpectCases({
      {"letters of the code page", "\xc3\xa9\xc3\x9f\xc3\x87", {C(130), C(225), C(128)}},
      {"box drawing and blocks", "\xe2\x95\x90\xe2\x96\x88", {C(205), C(219)}},
      {"no byte in the code page",
       "\xe2\x82\xac"
       "a",
       {C('a')}},
      {"glyph of a control code types nothing",
       "\xe2\x98\xba"
       "a",
       {C('a')}},
      {"malformed bytes are dropped",
       "\x80\xc3(\xff"
       "a",
       {C('('), C('a')}},
      {"overlong form is dropped",
       "\xc0\xaf"
       "a",
       {C('a')}},
  });
}

TEST(KeyDecoder, UnknownSequencesAreSwallowedWhole) {
  // A sequence is swallowed through its final byte, so none of its parameters turn up as typed
  // text. A control byte or a new ESC inside it abandons the sequence but is still handled itself.
  ExpectCases({
      {"unknown tilde code", "\x1b[99~a", {C('a')}},
      {"bracketed paste marks", "\x1b[200~hi\x1b[201~", {C('h'), C('i')}},
      {"focus report", "\x1b[Ia\x1b[O", {C('a')}},
      {"SGR mouse report", "\x1b[<0;12;5Ma", {C('a')}},
      {"device attribute reply", "\x1b[?62;22ca", {C('a')}},
      {"mode report with an intermediate", "\x1b[?1;2$ya", {C('a')}},
      {"unknown SS3", "\x1bOza", {C('a')}},
      {"sequence cut by a control byte keeps the byte", "\x1b[1;\r", {C(13)}},
      {"sequence cut by a new ESC", "\x1b[1;5\x1b[A", {X(72)}},
  });
}

TEST(KeyDecoder, OverlongSequenceIsDroppedUpToItsFinalByte) {
  // Neither number fits an int, and the sequence is over 300 bytes long. The decoder must still
  // look for the final "~", or leftover digits would come out as typed characters.
  const std::string junk = "\x1b[" + std::string(200, '1') + ";" + std::string(100, '2') + "~x";
  EXPECT_EQ(Show(DecodeAll(junk)), Show({C('x')}));
}

TEST(KeyDecoder, LoneEscBecomesEscAfterTheDelay) {
  KeyDecoder d;
  d.Feed(0x1B);
  EXPECT_FALSE(d.HasKey());
  ASSERT_TRUE(d.TimeToResolve().has_value());
  EXPECT_EQ(*d.TimeToResolve(), KeyDecoder::kEscapeDelay);
  d.Elapse(milliseconds{20});
  EXPECT_FALSE(d.HasKey());
  EXPECT_EQ(*d.TimeToResolve(), KeyDecoder::kEscapeDelay - milliseconds{20});
  // With the 20 ms before, this makes 49 ms, so the escape delay may be at most that long.
  d.Elapse(milliseconds{29});  // 49 ms in all
  EXPECT_EQ(Show(Drain(d)), Show({C(27)}));
  EXPECT_FALSE(d.TimeToResolve().has_value());
}

TEST(KeyDecoder, BytesArrivingInPiecesStillFormOneKey) {
  KeyDecoder d;
  // From ESC to the final "P" 150 ms pass, far more than the escape delay, so that delay must not
  // be measured over the whole sequence. The first pause also requires it to be longer than 30 ms.
  for (char c : std::string("\x1b[1;3P")) {
    d.Feed(static_cast<std::uint8_t>(c));
    d.Elapse(milliseconds{30});  // each piece comes within the delay
  }
  EXPECT_EQ(Show(Drain(d)), Show({X(104)}));

  d.Feed(0x1B);
  d.Elapse(milliseconds{10});
  d.Feed('b');
  EXPECT_EQ(Show(Drain(d)), Show({X(48)}));
}

TEST(KeyDecoder, EscFollowedLateByALetterIsTwoKeys) {
  KeyDecoder d;
  d.Feed(0x1B);
  d.Elapse(milliseconds{60});
  d.Feed('b');
  EXPECT_EQ(Show(Drain(d)), Show({C(27), C('b')}));
}

TEST(KeyDecoder, EscPressedTwiceGivesTwoEscKeys) {
  // The first ESC cannot be settled until what follows the second is known: before "a" it is a key
  // of its own, but before a function key sequence it is merely the Alt prefix.
  EXPECT_EQ(Show(DecodeAll("\x1b\x1b")), Show({C(27), C(27)}));
  // The second ESC prefixes what follows it, as it would for any Alt key.
  EXPECT_EQ(Show(DecodeAll("\x1b\x1b"
                           "a")),
            Show({C(27), X(30)}));
}

TEST(KeyDecoder, EscThenBracketAloneIsAltBracket) {
  // A hand-typed Alt-[ looks like the start of a sequence until the terminal goes quiet.
  EXPECT_EQ(Show(DecodeAll("\x1b[")), Show({X(26)}));
  // ESC O could likewise begin an SS3 sequence; after the silence it is Alt-O, scan code 24.
  EXPECT_EQ(Show(DecodeAll("\x1bO")), Show({X(24)}));
}

TEST(KeyDecoder, SequenceUnderWayWaitsLongerThanEsc) {
  KeyDecoder d;
  d.Feed(std::string_view("\x1b[1;"));
  d.Elapse(milliseconds{100});
  EXPECT_FALSE(d.HasKey());
  d.Feed(std::string_view("5P"));
  EXPECT_EQ(Show(Drain(d)), Show({X(94)}));

  d.Feed(std::string_view("\x1b[1;"));
  // A sequence that already has parameters is discarded when it times out, unlike the bare ESC [
  // above, which becomes a key.
  d.Elapse(KeyDecoder::kSequenceTimeout);
  EXPECT_FALSE(d.TimeToResolve().has_value());
  EXPECT_TRUE(Drain(d).empty());
}

TEST(KeyDecoder, Utf8SplitAcrossReadsIsOneCharacter) {
  KeyDecoder d;
  d.Feed(0xC3);
  EXPECT_FALSE(d.HasKey());
  // The pause is longer than the escape delay, yet the lead byte must survive it, so that 0xC3
  // 0xA9 still gives byte 130.
  d.Elapse(milliseconds{100});
  d.Feed(0xA9);
  EXPECT_EQ(Show(Drain(d)), Show({C(130)}));
}

TEST(KeyDecoder, SurvivesEveryByteSequenceOfAFewBytes) {
  // Every 3-byte input from a set of interesting bytes: no crash, and nothing stays pending
  // once the terminal is quiet.
  const std::string bytes = std::string("\x1b[O;~u1357\r\x7f\xc3\xa9\xe2\xff", 16) + '\0';
  // The set has 17 bytes, the last a NUL appended separately, which makes 17 * 17 * 17 = 4913
  // inputs, each with its own decoder.
  for (char a : bytes) {
    for (char b : bytes) {
      for (char c : bytes) {
        KeyDecoder d;
        d.Feed(std::string{a, b, c});
        d.Elapse(milliseconds{1000});
        Drain(d);
        EXPECT_FALSE(d.TimeToResolve().has_value());
      }
    }
  }
}

}  // namespace
}  // namespace miru
