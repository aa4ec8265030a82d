// The rule road over the rows of every section rule table (each table
// instantiates it with its rows).
#include <gtest/gtest.h>

#include "NOXAccessor/tests/SectionRuleTableSupport.h"

namespace vordal::test {

TEST_P(SectionRuleTable, RuleRoadGivesTheRowsAnswer)
{
    EXPECT_EQ(SectionRoadAnswer(GetParam()), GetParam().expected);
}

}  // namespace vordal::test
