<?xml version="1.0" encoding="UTF-8"?>
<!--
  The scan of a whole-slide image.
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
    <xsl:variable name="scan"
        select="((//commonimage:acquisition)[1]/commonimage:microscopeConfiguration/root:productData/wsiCommonparam:scanInfo)[last()]"/>
    <Result>
      <element key="fileName">
        <xsl:for-each select="$scan">
          <value xsi:type="StringValue" value="{string((wsiCommonparam:fileName)[last()])}"/>
        </xsl:for-each>
      </element>
      <element key="userName">
        <xsl:for-each select="$scan">
          <value xsi:type="StringValue" value="{string((wsiCommonparam:userName)[last()])}"/>
        </xsl:for-each>
      </element>
      <element key="deviceId">
        <xsl:for-each select="$scan">
          <value xsi:type="StringValue" value="{string((wsiCommonparam:deviceId)[last()])}"/>
        </xsl:for-each>
      </element>
      <element key="shotCount">
        <xsl:for-each select="$scan">
          <value xsi:type="IntValue" value="{concat(string((wsiCommonparam:shotCount)[last()]), substring('0', 1, number(not(wsiCommonparam:shotCount))))}"/>
        </xsl:for-each>
      </element>
    </Result>
  </xsl:template>
</xsl:stylesheet>
