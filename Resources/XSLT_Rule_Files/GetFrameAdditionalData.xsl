<?xml version="1.0" encoding="UTF-8"?>
<!--
  The additional data of a frame named by the request parameters
  "channelId" and "type": the scales of the first additional-data entry of
  the frame's root with that "channelId" and "xsi:type", one double each.
  No element when the frame has no such entry (nor for a document that is
  no frame).
-->
<xsl:stylesheet version="1.0"
    xmlns:xsl="http://www.w3.org/1999/XSL/Transform"
    xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance"
    xmlns:external="http://www.vordal.org/xslt/extension"
    xmlns:commonframe="http://www.vordal.org/zem/model/commonframe"
    exclude-result-prefixes="external commonframe">

  <xsl:output method="xml" encoding="UTF-8"/>

  <xsl:template match="/">
    <xsl:variable name="channelId" select="string(external:GetAdditionalInformation('channelId'))"/>
    <xsl:variable name="type" select="string(external:GetAdditionalInformation('type'))"/>
    <Result>
      <xsl:for-each select="(/*/commonframe:additionalData[@channelId = $channelId and @xsi:type = $type])[1]">
        <element key="data">
          <xsl:for-each select="commonframe:scales">
            <value xsi:type="DoubleValue" value="{normalize-space(.)}"/>
          </xsl:for-each>
        </element>
      </xsl:for-each>
    </Result>
  </xsl:template>
</xsl:stylesheet>
