<?xml version="1.0" encoding="UTF-8"?>
<!--
  The repeatability measurement, kept in the daily-check record: lens, revolver, the measurements of the x, y and z
  axes and the comments. Every key is answered whenever the record exists;
  a missing axis or number reads 0, a missing text "".
-->
<xsl:stylesheet version="1.0"
    xmlns:xsl="http://www.w3.org/1999/XSL/Transform"
    xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance"
    xmlns:external="http://www.vordal.org/xslt/extension"
    xmlns:commonimage="http://www.vordal.org/zem/model/commonimage"
    xmlns:root="http://www.vordal.org/zem/model/root"
    xmlns:trmCommonimage="http://www.vordal.org/tolm/model/trm_commonimage"
    exclude-result-prefixes="external commonimage root trmCommonimage">

  <xsl:output method="xml" encoding="UTF-8"/>

  <xsl:template match="/">
    <xsl:variable name="check"
        select="((//commonimage:acquisition)[1]/commonimage:microscopeConfiguration/root:productData/trmCommonimage:dailyCheck)[last()]"/>
    <Result>
      <element key="lensTypeId">
        <xsl:for-each select="$check">
          <value xsi:type="StringValue" value="{string((trmCommonimage:lensTypeId)[last()])}"/>
        </xsl:for-each>
      </element>
      <element key="revolverNumber">
        <xsl:for-each select="$check">
          <value xsi:type="IntValue" value="{concat(string((trmCommonimage:revolverNumber)[last()]), substring('0', 1, number(not(trmCommonimage:revolverNumber))))}"/>
        </xsl:for-each>
      </element>
      <element key="xCount">
        <xsl:for-each select="$check">
          <value xsi:type="IntValue" value="{concat(string((trmCommonimage:x[node()][last()]/trmCommonimage:count)[last()]), substring('0', 1, number(not(trmCommonimage:x[node()][last()]/trmCommonimage:count))))}"/>
        </xsl:for-each>
      </element>
      <element key="xZoom">
        <xsl:for-each select="$check">
          <value xsi:type="IntValue" value="{concat(string((trmCommonimage:x[node()][last()]/trmCommonimage:zoom)[last()]), substring('0', 1, number(not(trmCommonimage:x[node()][last()]/trmCommonimage:zoom))))}"/>
        </xsl:for-each>
      </element>
      <element key="xLine">
        <xsl:for-each select="$check">
          <value xsi:type="StringValue" value="{string((trmCommonimage:x[node()][last()]/trmCommonimage:line)[last()])}"/>
        </xsl:for-each>
      </element>
      <element key="xSigma">
        <xsl:for-each select="$check">
          <value xsi:type="DoubleValue" value="{concat(string((trmCommonimage:x[node()][last()]/trmCommonimage:sigma)[last()]), substring('0', 1, number(not(trmCommonimage:x[node()][last()]/trmCommonimage:sigma))))}"/>
        </xsl:for-each>
      </element>
      <element key="xSigma3">
        <xsl:for-each select="$check">
          <value xsi:type="DoubleValue" value="{concat(string((trmCommonimage:x[node()][last()]/trmCommonimage:sigma3)[last()]), substring('0', 1, number(not(trmCommonimage:x[node()][last()]/trmCommonimage:sigma3))))}"/>
        </xsl:for-each>
      </element>
      <element key="xMax">
        <xsl:for-each select="$check">
          <value xsi:type="DoubleValue" value="{concat(string((trmCommonimage:x[node()][last()]/trmCommonimage:max)[last()]), substring('0', 1, number(not(trmCommonimage:x[node()][last()]/trmCommonimage:max))))}"/>
        </xsl:for-each>
      </element>
      <element key="xMin">
        <xsl:for-each select="$check">
          <value xsi:type="DoubleValue" value="{concat(string((trmCommonimage:x[node()][last()]/trmCommonimage:min)[last()]), substring('0', 1, number(not(trmCommonimage:x[node()][last()]/trmCommonimage:min))))}"/>
        </xsl:for-each>
      </element>
      <element key="xAvg">
        <xsl:for-each select="$check">
          <value xsi:type="DoubleValue" value="{concat(string((trmCommonimage:x[node()][last()]/trmCommonimage:avg)[last()]), substring('0', 1, number(not(trmCommonimage:x[node()][last()]/trmCommonimage:avg))))}"/>
        </xsl:for-each>
      </element>
      <element key="xDataList">
        <xsl:for-each select="$check">
          <value xsi:type="StringValue" value="{string((trmCommonimage:x[node()][last()]/trmCommonimage:dataList)[last()])}"/>
        </xsl:for-each>
      </element>
      <element key="xDateTime">
        <xsl:for-each select="$check">
          <value xsi:type="StringValue" value="{string((trmCommonimage:x[node()][last()]/trmCommonimage:dateTime)[last()])}"/>
        </xsl:for-each>
      </element>
      <element key="xJudge">
        <xsl:for-each select="$check">
          <value xsi:type="StringValue" value="{string((trmCommonimage:x[node()][last()]/trmCommonimage:judge)[last()])}"/>
        </xsl:for-each>
      </element>
      <element key="xCalibration">
        <xsl:for-each select="$check">
          <value xsi:type="DoubleValue" value="{concat(string((trmCommonimage:x[node()][last()]/trmCommonimage:calibration)[last()]), substring('0', 1, number(not(trmCommonimage:x[node()][last()]/trmCommonimage:calibration))))}"/>
        </xsl:for-each>
      </element>
      <element key="xDiffer">
        <xsl:for-each select="$check">
          <value xsi:type="DoubleValue" value="{concat(string((trmCommonimage:x[node()][last()]/trmCommonimage:differ)[last()]), substring('0', 1, number(not(trmCommonimage:x[node()][last()]/trmCommonimage:differ))))}"/>
        </xsl:for-each>
      </element>
      <element key="xJudgmentValue">
        <xsl:for-each select="$check">
          <value xsi:type="DoubleValue" value="{concat(string((trmCommonimage:x[node()][last()]/trmCommonimage:judgmentValue)[last()]), substring('0', 1, number(not(trmCommonimage:x[node()][last()]/trmCommonimage:judgmentValue))))}"/>
        </xsl:for-each>
      </element>
      <element key="xUserId">
        <xsl:for-each select="$check">
          <value xsi:type="StringValue" value="{string((trmCommonimage:x[node()][last()]/trmCommonimage:userId)[last()])}"/>
        </xsl:for-each>
      </element>
      <element key="yCount">
        <xsl:for-each select="$check">
          <value xsi:type="IntValue" value="{concat(string((trmCommonimage:y[node()][last()]/trmCommonimage:count)[last()]), substring('0', 1, number(not(trmCommonimage:y[node()][last()]/trmCommonimage:count))))}"/>
        </xsl:for-each>
      </element>
      <element key="yZoom">
        <xsl:for-each select="$check">
          <value xsi:type="IntValue" value="{concat(string((trmCommonimage:y[node()][last()]/trmCommonimage:zoom)[last()]), substring('0', 1, number(not(trmCommonimage:y[node()][last()]/trmCommonimage:zoom))))}"/>
        </xsl:for-each>
      </element>
      <element key="yLine">
        <xsl:for-each select="$check">
          <value xsi:type="StringValue" value="{string((trmCommonimage:y[node()][last()]/trmCommonimage:line)[last()])}"/>
        </xsl:for-each>
      </element>
      <element key="ySigma">
        <xsl:for-each select="$check">
          <value xsi:type="DoubleValue" value="{concat(string((trmCommonimage:y[node()][last()]/trmCommonimage:sigma)[last()]), substring('0', 1, number(not(trmCommonimage:y[node()][last()]/trmCommonimage:sigma))))}"/>
        </xsl:for-each>
      </element>
      <element key="ySigma3">
        <xsl:for-each select="$check">
          <value xsi:type="DoubleValue" value="{concat(string((trmCommonimage:y[node()][last()]/trmCommonimage:sigma3)[last()]), substring('0', 1, number(not(trmCommonimage:y[node()][last()]/trmCommonimage:sigma3))))}"/>
        </xsl:for-each>
      </element>
      <element key="yMax">
        <xsl:for-each select="$check">
          <value xsi:type="DoubleValue" value="{concat(string((trmCommonimage:y[node()][last()]/trmCommonimage:max)[last()]), substring('0', 1, number(not(trmCommonimage:y[node()][last()]/trmCommonimage:max))))}"/>
        </xsl:for-each>
      </element>
      <element key="yMin">
        <xsl:for-each select="$check">
          <value xsi:type="DoubleValue" value="{concat(string((trmCommonimage:y[node()][last()]/trmCommonimage:min)[last()]), substring('0', 1, number(not(trmCommonimage:y[node()][last()]/trmCommonimage:min))))}"/>
        </xsl:for-each>
      </element>
      <element key="yAvg">
        <xsl:for-each select="$check">
          <value xsi:type="DoubleValue" value="{concat(string((trmCommonimage:y[node()][last()]/trmCommonimage:avg)[last()]), substring('0', 1, number(not(trmCommonimage:y[node()][last()]/trmCommonimage:avg))))}"/>
        </xsl:for-each>
      </element>
      <element key="yDataList">
        <xsl:for-each select="$check">
          <value xsi:type="StringValue" value="{string((trmCommonimage:y[node()][last()]/trmCommonimage:dataList)[last()])}"/>
        </xsl:for-each>
      </element>
      <element key="yDateTime">
        <xsl:for-each select="$check">
          <value xsi:type="StringValue" value="{string((trmCommonimage:y[node()][last()]/trmCommonimage:dateTime)[last()])}"/>
        </xsl:for-each>
      </element>
      <element key="yJudge">
        <xsl:for-each select="$check">
          <value xsi:type="StringValue" value="{string((trmCommonimage:y[node()][last()]/trmCommonimage:judge)[last()])}"/>
        </xsl:for-each>
      </element>
      <element key="yCalibration">
        <xsl:for-each select="$check">
          <value xsi:type="DoubleValue" value="{concat(string((trmCommonimage:y[node()][last()]/trmCommonimage:calibration)[last()]), substring('0', 1, number(not(trmCommonimage:y[node()][last()]/trmCommonimage:calibration))))}"/>
        </xsl:for-each>
      </element>
      <element key="yDiffer">
        <xsl:for-each select="$check">
          <value xsi:type="DoubleValue" value="{concat(string((trmCommonimage:y[node()][last()]/trmCommonimage:differ)[last()]), substring('0', 1, number(not(trmCommonimage:y[node()][last()]/trmCommonimage:differ))))}"/>
        </xsl:for-each>
      </element>
      <element key="yJudgmentValue">
        <xsl:for-each select="$check">
          <value xsi:type="DoubleValue" value="{concat(string((trmCommonimage:y[node()][last()]/trmCommonimage:judgmentValue)[last()]), substring('0', 1, number(not(trmCommonimage:y[node()][last()]/trmCommonimage:judgmentValue))))}"/>
        </xsl:for-each>
      </element>
      <element key="yUserId">
        <xsl:for-each select="$check">
          <value xsi:type="StringValue" value="{string((trmCommonimage:y[node()][last()]/trmCommonimage:userId)[last()])}"/>
        </xsl:for-each>
      </element>
      <element key="zCount">
        <xsl:for-each select="$check">
          <value xsi:type="IntValue" value="{concat(string((trmCommonimage:z[node()][last()]/trmCommonimage:count)[last()]), substring('0', 1, number(not(trmCommonimage:z[node()][last()]/trmCommonimage:count))))}"/>
        </xsl:for-each>
      </element>
      <element key="zZoom">
        <xsl:for-each select="$check">
          <value xsi:type="IntValue" value="{concat(string((trmCommonimage:z[node()][last()]/trmCommonimage:zoom)[last()]), substring('0', 1, number(not(trmCommonimage:z[node()][last()]/trmCommonimage:zoom))))}"/>
        </xsl:for-each>
      </element>
      <element key="zMode">
        <xsl:for-each select="$check">
          <value xsi:type="StringValue" value="{string((trmCommonimage:z[node()][last()]/trmCommonimage:mode)[last()])}"/>
        </xsl:for-each>
      </element>
      <element key="zRange">
        <xsl:for-each select="$check">
          <value xsi:type="DoubleValue" value="{concat(string((trmCommonimage:z[node()][last()]/trmCommonimage:zRange)[last()]), substring('0', 1, number(not(trmCommonimage:z[node()][last()]/trmCommonimage:zRange))))}"/>
        </xsl:for-each>
      </element>
      <element key="zSigma">
        <xsl:for-each select="$check">
          <value xsi:type="DoubleValue" value="{concat(string((trmCommonimage:z[node()][last()]/trmCommonimage:sigma)[last()]), substring('0', 1, number(not(trmCommonimage:z[node()][last()]/trmCommonimage:sigma))))}"/>
        </xsl:for-each>
      </element>
      <element key="zSigma3">
        <xsl:for-each select="$check">
          <value xsi:type="DoubleValue" value="{concat(string((trmCommonimage:z[node()][last()]/trmCommonimage:sigma3)[last()]), substring('0', 1, number(not(trmCommonimage:z[node()][last()]/trmCommonimage:sigma3))))}"/>
        </xsl:for-each>
      </element>
      <element key="zMax">
        <xsl:for-each select="$check">
          <value xsi:type="DoubleValue" value="{concat(string((trmCommonimage:z[node()][last()]/trmCommonimage:max)[last()]), substring('0', 1, number(not(trmCommonimage:z[node()][last()]/trmCommonimage:max))))}"/>
        </xsl:for-each>
      </element>
      <element key="zMin">
        <xsl:for-each select="$check">
          <value xsi:type="DoubleValue" value="{concat(string((trmCommonimage:z[node()][last()]/trmCommonimage:min)[last()]), substring('0', 1, number(not(trmCommonimage:z[node()][last()]/trmCommonimage:min))))}"/>
        </xsl:for-each>
      </element>
      <element key="zAvg">
        <xsl:for-each select="$check">
          <value xsi:type="DoubleValue" value="{concat(string((trmCommonimage:z[node()][last()]/trmCommonimage:avg)[last()]), substring('0', 1, number(not(trmCommonimage:z[node()][last()]/trmCommonimage:avg))))}"/>
        </xsl:for-each>
      </element>
      <element key="zDataList">
        <xsl:for-each select="$check">
          <value xsi:type="StringValue" value="{string((trmCommonimage:z[node()][last()]/trmCommonimage:dataList)[last()])}"/>
        </xsl:for-each>
      </element>
      <element key="zDateTime">
        <xsl:for-each select="$check">
          <value xsi:type="StringValue" value="{string((trmCommonimage:z[node()][last()]/trmCommonimage:dateTime)[last()])}"/>
        </xsl:for-each>
      </element>
      <element key="zJudge">
        <xsl:for-each select="$check">
          <value xsi:type="StringValue" value="{string((trmCommonimage:z[node()][last()]/trmCommonimage:judge)[last()])}"/>
        </xsl:for-each>
      </element>
      <element key="zCalibration">
        <xsl:for-each select="$check">
          <value xsi:type="DoubleValue" value="{concat(string((trmCommonimage:z[node()][last()]/trmCommonimage:calibration)[last()]), substring('0', 1, number(not(trmCommonimage:z[node()][last()]/trmCommonimage:calibration))))}"/>
        </xsl:for-each>
      </element>
      <element key="zDiffer">
        <xsl:for-each select="$check">
          <value xsi:type="DoubleValue" value="{concat(string((trmCommonimage:z[node()][last()]/trmCommonimage:differ)[last()]), substring('0', 1, number(not(trmCommonimage:z[node()][last()]/trmCommonimage:differ))))}"/>
        </xsl:for-each>
      </element>
      <element key="zJudgmentValue">
        <xsl:for-each select="$check">
          <value xsi:type="DoubleValue" value="{concat(string((trmCommonimage:z[node()][last()]/trmCommonimage:judgmentValue)[last()]), substring('0', 1, number(not(trmCommonimage:z[node()][last()]/trmCommonimage:judgmentValue))))}"/>
        </xsl:for-each>
      </element>
      <element key="zUserId">
        <xsl:for-each select="$check">
          <value xsi:type="StringValue" value="{string((trmCommonimage:z[node()][last()]/trmCommonimage:userId)[last()])}"/>
        </xsl:for-each>
      </element>
      <element key="xyComment">
        <xsl:for-each select="$check">
          <value xsi:type="StringValue" value="{string((trmCommonimage:xyComment)[last()])}"/>
        </xsl:for-each>
      </element>
      <element key="zComment">
        <xsl:for-each select="$check">
          <value xsi:type="StringValue" value="{string((trmCommonimage:zComment)[last()])}"/>
        </xsl:for-each>
      </element>
    </Result>
  </xsl:template>
</xsl:stylesheet>
