<?xml version="1.0" encoding="UTF-8"?>
<!--
  The image a scanner acquires: the image size and bit count of the first
  scanner settings of the first acquisition whose "type" is the request
  parameter "type"; each answered when stored, nothing for another type.
-->
<xsl:stylesheet version="1.0"
    xmlns:xsl="http://www.w3.org/1999/XSL/Transform"
    xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance"
    xmlns:external="http://www.vordal.org/xslt/extension"
    xmlns:commonimage="http://www.vordal.org/zem/model/commonimage"
    xmlns:commonparam="http://www.vordal.org/zem/model/commonparam"
    xmlns:lsmimage="http://www.vordal.org/zem/model/lsmimage"
    xmlns:lsmparam="http://www.vordal.org/zem/model/lsmparam"
    exclude-result-prefixes="external commonimage commonparam lsmimage lsmparam">

  <xsl:output method="xml" encoding="UTF-8"/>

  <xsl:template match="/">
    <xsl:variable name="type" select="string(external:GetAdditionalInformation('type'))"/>
    <xsl:variable name="param"
        select="((//commonimage:acquisition)[1]/lsmimage:scannerSettings[@type = $type])[1]/lsmimage:param"/>
    <Result>
      <xsl:for-each select="($param/lsmparam:imageSize)[1]">
        <element key="size">
          <value xsi:type="PointValue" xValue="{normalize-space(commonparam:width[last()])}"
                 yValue="{normalize-space(commonparam:height[last()])}"/>
        </element>
      </xsl:for-each>
      <xsl:for-each select="($param/lsmparam:bitCount)[1]">
        <element key="bitCount"><value xsi:type="IntValue" value="{string(.)}"/></element>
      </xsl:for-each>
    </Result>
  </xsl:template>
</xsl:stylesheet>
