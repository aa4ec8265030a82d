<?xml version="1.0" encoding="UTF-8"?>
<!--
  The axes of a streamed image, read as the image axes: the name of each
  axis of the first image information; no element when it has none.
-->
<xsl:stylesheet version="1.0"
    xmlns:xsl="http://www.w3.org/1999/XSL/Transform"
    xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance"
    xmlns:external="http://www.vordal.org/xslt/extension"
    xmlns:commonimage="http://www.vordal.org/zem/model/commonimage"
    xmlns:commonparam="http://www.vordal.org/zem/model/commonparam"
    exclude-result-prefixes="external commonimage commonparam">

  <xsl:output method="xml" encoding="UTF-8"/>

  <xsl:template match="/">
    <xsl:variable name="axes" select="(//commonimage:imageInfo)[1]/commonimage:axis"/>
    <Result>
      <xsl:if test="$axes">
        <element key="axisName">
          <xsl:for-each select="$axes">
            <value xsi:type="StringValue" value="{string(commonparam:axis[last()])}"/>
          </xsl:for-each>
        </element>
      </xsl:if>
    </Result>
  </xsl:template>
</xsl:stylesheet>
