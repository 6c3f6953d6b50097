// Every text the program marks has a finished English and Simplified Chinese translation that
// keeps its place markers, and the build embeds both.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>
#include <QTranslator>
#include <QXmlStreamReader>

namespace tw {
namespace {

// One message of a translation file. The context is copied into each, since the file states it
// once for a whole group.
struct Message {
  QString context;
  QString source;
  bool numerus = false;
  QString type;        // the translation's type attribute: empty when finished
  QStringList forms;   // the translation, or its numerus forms
};

// Reads the file as a stream and depends on its order: a context's name precedes its messages, and
// a source precedes its translation. A file that does not open is recorded as a failure without
// stopping here; the caller's check on the number of messages ends the test.
std::vector<Message> ReadTs(const QString& path) {
  QFile file(path);
  EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
  std::vector<Message> out;
  QXmlStreamReader xml(&file);
  QString context;
  Message m;
  while (!xml.atEnd()) {
    xml.readNext();
    if (!xml.isStartElement()) continue;
    const auto name = xml.name();
    if (name == u"name") {
      context = xml.readElementText();
    } else if (name == u"message") {
      // Starting afresh keeps the forms of the previous message out of this one.
      m = Message{context, {}, xml.attributes().value(QStringLiteral("numerus")) == u"yes", {}, {}};
    } else if (name == u"source") {
      m.source = xml.readElementText();
    } else if (name == u"translation") {
      m.type = xml.attributes().value(QStringLiteral("type")).toString();
      // Plural forms are child elements of the translation; the loop ends when its closing tag is
      // reached.
      if (m.numerus) {
        while (xml.readNextStartElement()) m.forms << xml.readElementText();
      } else {
        m.forms << xml.readElementText();
      }
      // The translation completes a message, so one without a translation element is not returned.
      out.push_back(m);
    }
  }
  EXPECT_FALSE(xml.hasError()) << path.toStdString() << ": " << xml.errorString().toStdString();
  return out;
}

// The %1 ... %9 of a text, sorted, each once.
QStringList Markers(const QString& text) {
  // This does not match %n, which is checked separately. A text such as "%2 of %1, %2" gives %1
  // and %2.
  static const QRegularExpression marker(QStringLiteral("%[1-9]"));
  QSet<QString> found;
  for (const auto& match : marker.globalMatch(text)) found.insert(match.captured());
  QStringList list(found.begin(), found.end());
  // A set has no fixed order, so sorting is what makes two lists comparable, and a translation may
  // place its markers in another order.
  list.sort();
  return list;
}

QString TsPath(const char* language) {
  return QStringLiteral(TW_SOURCE_DIR "/translations/tidewarden_%1.ts").arg(QLatin1String(language));
}

TEST(TranslationFilesTest, EveryTextIsTranslatedWithItsMarkers) {
  QMap<QString, QSet<QString>> keys;  // language -> context|source
  // English has two plural forms, singular and general; Chinese has one.
  for (const auto& [language, forms] : {std::pair{"en", 2}, std::pair{"zh_CN", 1}}) {
    const std::vector<Message> messages = ReadTs(TsPath(language));
    ASSERT_GT(messages.size(), 100u) << language;
    for (const Message& m : messages) {
      const std::string where = std::string(language) + " " + m.context.toStdString() + ": " + m.source.toStdString();
      // The context is part of the key because the same source text may occur in several contexts.
      keys[QLatin1String(language)].insert(m.context + QLatin1Char('|') + m.source);
      EXPECT_TRUE(m.type.isEmpty()) << where << " is " << m.type.toStdString();
      // Stops the test on a mismatch, since the check of the last form below needs at least one.
      ASSERT_EQ(m.forms.size(), m.numerus ? forms : 1) << where;
      for (const QString& form : m.forms) {
        EXPECT_FALSE(form.isEmpty()) << where;
        EXPECT_EQ(Markers(form), Markers(m.source)) << where << " -> " << form.toStdString();
      }
      // The count is shown at least in the general form (the singular may say "a minute").
      if (m.numerus) {
        EXPECT_TRUE(m.forms.back().contains(QStringLiteral("%n"))) << where;
      }
    }
  }
  // Comparing the sets finds a text that is missing from either file.
  EXPECT_EQ(keys[QStringLiteral("en")], keys[QStringLiteral("zh_CN")]) << "the two files hold different texts";
}

TEST(TranslationFilesTest, TheBuildEmbedsBothTranslations) {
  // n selects the plural form, and -1 marks a text without a count.
  const struct {
    const char* file;
    const char* context;
    const char* source;
    int n;
    const char* expected;
  } cases[] = {
      {":/i18n/tidewarden_en", "tw::DrawJobRow", "最後執行", -1, "Last run"},
      {":/i18n/tidewarden_en", "tw::RepeatText", "每 %n 分鐘執行一次", 1, "Every minute"},
      {":/i18n/tidewarden_en", "tw::RepeatText", "每 %n 分鐘執行一次", 5, "Every %n minutes"},
      {":/i18n/tidewarden_zh_CN", "tw::FrmSetRules", "儲存", -1, "保存"},
      {":/i18n/tidewarden_zh_CN", "tw::RepeatText", "每 %n 週執行一次", 2, "每 %n 周执行一次"},
  };
  for (const auto& c : cases) {
    QTranslator translator;
    ASSERT_TRUE(translator.load(QString::fromUtf8(c.file))) << c.file;
    // QTranslator picks the form but does not fill in the number, so the expected texts still
    // contain %n: 1 gives "Every minute" and 5 gives "Every %n minutes".
    EXPECT_EQ(translator.translate(c.context, c.source, nullptr, c.n).toStdString(), c.expected) << c.file;
  }
}

}  // namespace
}  // namespace tw
