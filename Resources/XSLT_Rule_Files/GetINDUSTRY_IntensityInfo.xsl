<?xml version="1.0" encoding="UTF-8"?>
<!--
  The intensity range of the channel "channelId".
  Every key is answered whenever the record exists; a missing number
  reads 0, a missing text "". No values when it does not exist.
-->
<xsl:stylesheet version="1.0"
    xmlns:xsl="http://www.w3.org/1999/XSL/Transform"
    xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance"
    xmlns:external="http://www.vordal.org/xslt/extension"
    xmlns:commonimage="http://www.vordal.org/zem/model/commonimage"
    xmlns:root="http://www.vordal.org/zem/model/root"
    xmlns:trmCommonparam="http://www.vordal.org/tolm/model/trm_commonparam"
    exclude-result-prefixes="external commonimage root trmCommonparam">

  <xsl:output method="xml" encoding="UTF-8"/>

  <xsl:template match="/">
    <xsl:variable name="channelId" select="string(external:GetAdditionalInformation('channelId'))"/>
    <xsl:variable name="intensity"
        select="((//commonimage:acquisition)[1]/commonimage:imagingParam/root:productData/trmCommonparam:intensity[@ChannelId = $channelId])[last()]"/>
    <Result>
      <element key="IntensityMax">
        <xsl:for-each select="$intensity">
          <value xsi:type="IntValue" value="{concat(string((trmCommonparam:max)[last()]), substring('0', 1, number(not(trmCommonparam:max))))}"/>
        </xsl:for-each>
      </element>
      <element key="IntensityMin">
        <xsl:for-each select="$intensity">
          <value xsi:type="IntValue" value="{concat(string((trmCommonparam:min)[last()]), substring('0', 1, number(not(trmCommonparam:min))))}"/>
        </xsl:for-each>
      </element>
    </Result>
  </xsl:template>
</xsl:stylesheet>
