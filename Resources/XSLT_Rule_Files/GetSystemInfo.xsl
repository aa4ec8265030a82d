<?xml version="1.0" encoding="UTF-8"?>
<!--
  The system that wrote the image, from its first system information;
  every key is answered, "" for a text not stored.
-->
<xsl:stylesheet version="1.0"
    xmlns:xsl="http://www.w3.org/1999/XSL/Transform"
    xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance"
    xmlns:external="http://www.vordal.org/xslt/extension"
    xmlns:commonimage="http://www.vordal.org/zem/model/commonimage"
    xmlns:base="http://www.vordal.org/zem/model/base"
    exclude-result-prefixes="external commonimage base">

  <xsl:output method="xml" encoding="UTF-8"/>

  <xsl:template match="/">
    <xsl:variable name="system" select="(//commonimage:system)[1]"/>
    <Result>
      <element key="name">
        <value xsi:type="StringValue" value="{string($system/base:systemName[last()])}"/>
      </element>
      <element key="version">
        <value xsi:type="StringValue" value="{string($system/base:systemVersion[last()])}"/>
      </element>
      <element key="deviceName">
        <value xsi:type="StringValue" value="{string($system/base:deviceName[last()])}"/>
      </element>
      <element key="userName">
        <value xsi:type="StringValue" value="{string($system/base:userName[last()])}"/>
      </element>
    </Result>
  </xsl:template>
</xsl:stylesheet>
