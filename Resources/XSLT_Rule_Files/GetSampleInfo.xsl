<?xml version="1.0" encoding="UTF-8"?>
<!--
  The sample of a whole-slide image; "manualBarcodeIdInput" is 1 only
  for the text "true".
  Every key is answered whenever the record exists; a missing number
  reads 0, a missing text "". No values when it does not exist.
-->
<xsl:stylesheet version="1.0"
    xmlns:xsl="http://www.w3.org/1999/XSL/Transform"
    xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance"
    xmlns:external="http://www.vordal.org/xslt/extension"
    xmlns:commonimage="http://www.vordal.org/zem/model/commonimage"
    xmlns:root="http://www.vordal.org/zem/model/root"
    xmlns:wsiCommonparam="http://www.vordal.org/tolm/model/ferrix_commonparam"
    exclude-result-prefixes="external commonimage root wsiCommonparam">

  <xsl:output method="xml" encoding="UTF-8"/>

  <xsl:template match="/">
    <xsl:variable name="sample"
        select="((//commonimage:acquisition)[1]/commonimage:microscopeConfiguration/root:productData/wsiCommonparam:sampleInfo)[last()]"/>
    <Result>
      <element key="age">
        <xsl:for-each select="$sample">
          <value xsi:type="IntValue" value="{concat(string((wsiCommonparam:age)[last()]), substring('0', 1, number(not(wsiCommonparam:age))))}"/>
        </xsl:for-each>
      </element>
      <element key="name">
        <xsl:for-each select="$sample">
          <value xsi:type="StringValue" value="{string((wsiCommonparam:name)[last()])}"/>
        </xsl:for-each>
      </element>
      <element key="sex">
        <xsl:for-each select="$sample">
          <value xsi:type="StringValue" value="{string((wsiCommonparam:sex)[last()])}"/>
        </xsl:for-each>
      </element>
      <element key="barcodeId">
        <xsl:for-each select="$sample">
          <value xsi:type="StringValue" value="{string((wsiCommonparam:barcodeId)[last()])}"/>
        </xsl:for-each>
      </element>
      <element key="caseId">
        <xsl:for-each select="$sample">
          <value xsi:type="StringValue" value="{string((wsiCommonparam:caseId)[last()])}"/>
        </xsl:for-each>
      </element>
      <element key="manualBarcodeIdInput">
        <xsl:for-each select="$sample">
          <value xsi:type="IntValue" value="{number(string((wsiCommonparam:manualBarcodeIdInput)[last()]) = 'true')}"/>
        </xsl:for-each>
      </element>
      <element key="hospitalName">
        <xsl:for-each select="$sample">
          <value xsi:type="StringValue" value="{string((wsiCommonparam:hospitalName)[last()])}"/>
        </xsl:for-each>
      </element>
      <element key="tissue">
        <xsl:for-each select="$sample">
          <value xsi:type="StringValue" value="{string((wsiCommonparam:tissue)[last()])}"/>
        </xsl:for-each>
      </element>
      <element key="staining">
        <xsl:for-each select="$sample">
          <value xsi:type="StringValue" value="{string((wsiCommonparam:staining)[last()])}"/>
        </xsl:for-each>
      </element>
    </Result>
  </xsl:template>
</xsl:stylesheet>
