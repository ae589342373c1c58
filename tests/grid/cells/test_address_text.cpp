// Shortening addresses for display: the one rule painting, measuring and printing share.
#include "cells/AddressText.h"

#include <gtest/gtest.h>

namespace {

TEST(AddressText, EachLineLosesItsProtocolPart)
{
    struct TCase {
        const char16_t* Text;
        const char16_t* Short;
        bool Address;
    };
    // Each line, split at \r or \n (both kept), loses everything up to and including its first
    // "://". A line without "://" loses everything up to and including "mailto:", in any case. A
    // lone "://" therefore shortens to empty, and text with neither marker holds no address.
    const TCase cases[] = {
        {u"http://example.org", u"example.org", true},
        {u"see http://example.org", u"example.org", true},  // all up to "://" goes
        {u"a://b://c", u"b://c", true},                     // only the first
        {u"mailto:me@example.org", u"me@example.org", true},
        {u"write: MailTo:me@example.org", u"me@example.org", true},
        {u"mailto:x http://y", u"y", true},  // "://" wins over "mailto:"
        {u"Home\r\nhttp://example.org", u"Home\r\nexample.org", true},
        {u"http://a\nftp://b\rc", u"a\nb\rc", true},
        {u"http://a\r\n\r\nmailto:b", u"a\r\n\r\nb", true},
        {u"www.example.org", u"www.example.org", false},
        {u"mailto", u"mailto", false},
        {u":/", u":/", false},
        {u"", u"", false},
        {u"://", u"", true},
    };
    for (const TCase& c : cases) {
        const QString text = QString::fromUtf16(c.Text);
        SCOPED_TRACE(text.toStdString());
        // The short form appears only with the second flag on and the third off; either other
        // combination returns the text untouched.
        EXPECT_EQ(ShortAddressText(text), QString::fromUtf16(c.Short));
        EXPECT_EQ(HoldsAddress(text), c.Address);
        EXPECT_EQ(ShownAddressText(text, true, false), QString::fromUtf16(c.Short));
        EXPECT_EQ(ShownAddressText(text, true, true), text);
        EXPECT_EQ(ShownAddressText(text, false, false), text);
    }
}

}  // namespace
