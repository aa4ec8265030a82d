// The two roads over the rows of every image-set rule table (each table
// instantiates them with its rows).
#include <gtest/gtest.h>

#include "NOXAccessor/tests/RuleTableSupport.h"

namespace vordal::test {

constexpr int kReadForce = AC_OM_READ | AC_OM_FORCE;

TEST_P(ImageSetRuleTable, RuleRoadGivesTheRowsAnswer)
{
    VORDAL_RUN_IN_PRIVATE_INSTALL();
    EXPECT_EQ(ImageSetAnswer(GetParam(), kReadForce), GetParam().expected);
}

TEST_P(ImageSetRuleTable, ModelRoadAgrees)
{
    const ModelSide& model = GetParam().model;
    if (!model.answers) {
        GTEST_SKIP() << "the model does not answer this key";
    }
    VORDAL_RUN_IN_PRIVATE_INSTALL();
    EXPECT_EQ(ImageSetAnswer(GetParam(), AC_OM_READ), model.differs.value_or(GetParam().expected));
}

}  // namespace vordal::test
